#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPixmap>
#include <QUrl>
#include <mutex>
#include <vector>

#include "app/slide_list.h"

namespace reelcraft::ui {

// The slide list: the one record of the slides, which the list view shows,
// the conversion reads while it runs and the preview copies. Its rows are
// changed only on the GUI thread; snapshot() may be called from any thread.
//
// A slide's file name carries a mark for its motion and one for its caption,
// and a tooltip that tells them.
//
// Thumbnails are kept by index, as a list of 64 x 64 pictures that only
// grows: a deleted row leaves its thumbnail behind, moving rows exchanges
// their indexes, and only clear() empties it.
class SlideListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    PreviewColumn,
    FileNameColumn,
    PhotoDurationColumn,
    TransitionColumn,
    TransitionDurationColumn,
    ColumnCount
  };

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Dragging and dropping: rows are dragged as their numbers; rows and
  // files (text/uri-list) dropped are told of by rowsDropped() and
  // urlsDropped(), with the row they go before, for the window to add them
  // as changes it can undo. No row is removed by the drag itself.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

  // The rows as they stand, copied under the lock: safe from any thread.
  std::vector<SlideRow> snapshot() const;

  // GUI thread only, from here on.
  const SlideRow& row(int i) const { return rows_[std::size_t(i)]; }
  int thumbnailCount() const { return int(thumbnails_.size()); }
  const QPixmap& thumbnail(int index) const { return thumbnails_[index]; }

  // Appends a row; with a thumbnail, that joins the list and the row takes its
  // index, otherwise the row has none.
  void append(SlideRow row, const QPixmap& thumbnail = {});

  // Move the selected rows one place up (or down): each selected row, taken
  // from the top (or from the bottom), exchanges its values and thumbnail index
  // with its neighbour, so a block of selected rows moves as a block; the
  // first (or last) row, and a block that holds it, never moves. Return the
  // rows selected afterwards.
  QList<int> moveUp(const QList<int>& selected);
  QList<int> moveDown(const QList<int>& selected);
  void remove(const QList<int>& selected);
  // Puts `row` in place of row i, keeping its thumbnail index.
  void replace(int i, SlideRow row);
  // Moves `rows` as a block, in their order, to stand before row `at` (as
  // counted before the move); returns the rows they take afterwards.
  QList<int> moveTo(const QList<int>& rows, int at);
  // Every row and every thumbnail.
  void clear();
  // Puts `rows` in place of every row, keeping the thumbnails, which the
  // rows keep their indexes into: what undo and redo do.
  void setRows(std::vector<SlideRow> rows);
  // Inserts `rows` before row `at` (at the end when it is out of range).
  void insert(int at, std::vector<SlideRow> rows);
  // Makes room for `count` thumbnails not made yet and returns the index of
  // the first; setThumbnail() fills them in.
  int reserveThumbnails(int count);
  void setThumbnail(int index, const QPixmap& thumbnail);

  // Whether the view shows the thumbnails.
  void setShowThumbnails(bool show);
  bool showThumbnails() const { return showThumbnails_; }

 signals:
  void rowsDropped(const QList<int>& rows, int at);
  void urlsDropped(const QList<QUrl>& urls, int at);

 private:
  QList<int> move(const QList<int>& selected, int step);
  void exchange(int a, int b);

  mutable std::mutex mutex_;  // held by the GUI thread while it changes rows_
  std::vector<SlideRow> rows_;
  QList<QPixmap> thumbnails_;
  bool showThumbnails_ = true;
};

}  // namespace reelcraft::ui

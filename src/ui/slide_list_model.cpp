/*
 * Serves the slide rows to Qt's views as a five-column table: data() turns each SlideRow into
 * text, tooltips, marks and thumbnails, and the drag-and-drop overrides carry dragged rows as
 * comma-separated numbers and report drops only through signals. Every write to rows_ happens
 * under mutex_, inside the matching reset, insert, remove or dataChanged notification, while reads
 * on the GUI thread skip the lock. Thumbnails sit in a list of their own, reached through each
 * row's imageIndex, so moving, replacing or restoring rows never touches a pixmap.
 */
#include "ui/slide_list_model.h"

#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace reelcraft::ui {

namespace {

// One header per column, in Column order; headerData() checks the section before indexing this
// array.
const char* const kHeaders[] = {"Preview", "Photo File Name", "Duration", "Transition", "Duration"};

bool centred(int column) {
  return column == SlideListModel::PhotoDurationColumn ||
         column == SlideListModel::TransitionDurationColumn;
}

QVariant alignment(int column) {
  return QVariant::fromValue(Qt::AlignVCenter |
                             (centred(column) ? Qt::AlignHCenter : Qt::AlignLeft));
}

// What the file name's tooltip says of a slide's motion and caption; empty
// when it has neither.
QString lookText(const SlideRow& r) {
  QStringList lines;
  if (r.motion.kind != MotionKind::None) {
    // The amount is a share shown as a whole percent (0.25 gives "25 %"). The easing and caption
    // position names come from indexing their tables by the enum's number, so those tables must
    // list the values in enum order.
    lines << QObject::tr("Motion: %1, %2 %, %3")
                 .arg(motionKindName(r.motion.kind))
                 .arg(std::lround(r.motion.amount * 100))
                 .arg(QString::fromLatin1(motionEasingNames()[int(r.motion.easing)].name));
  }
  if (r.caption.shown()) {
    lines << QObject::tr("Caption: %1 (%2, %3)")
                 .arg(
                     r.caption.text,
                     QString::fromLatin1(captionVerticalNames()[int(r.caption.vertical)].name),
                     QString::fromLatin1(captionHorizontalNames()[int(r.caption.horizontal)].name));
  }
  return lines.join(QLatin1Char('\n'));
}

// A motion's and a caption's marks side by side, those the slide has.
QImage lookMarks(bool motion, bool caption) {
  // One cached image per combination, painted on first use; the slot for neither mark stays null,
  // which data() takes as no decoration.
  static QImage marks[2][2];
  QImage& image = marks[motion][caption];
  if (image.isNull() && (motion || caption)) {
    constexpr int kSide = 16;
    image =
        QImage((int(motion) + int(caption)) * kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    int x = 0;
    if (motion) {
      QIcon(QStringLiteral(":/icons/motion.svg")).paint(&painter, x, 0, kSide, kSide);
      x += kSide;
    }
    if (caption) QIcon(QStringLiteral(":/icons/caption.svg")).paint(&painter, x, 0, kSide, kSide);
  }
  return image;
}

}  // namespace

int SlideListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int SlideListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant SlideListModel::data(const QModelIndex& index, int role) const {
  // Past the last row the value is empty, rather than a read outside rows_.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SlideRow& r = rows_[std::size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      switch (index.column()) {
        case PreviewColumn:
          return r.path;
        case FileNameColumn:
          return r.fileName();
        case PhotoDurationColumn:
          return formatDuration(r.photoTime, 2);
        case TransitionColumn:
          // QStringList::value gives an empty string for an effect number outside the list.
          return transitionList().value(r.effect);
        case TransitionDurationColumn:
          return formatDuration(r.transitionTime, 1);
      }
      break;
    case Qt::ToolTipRole:
      if (index.column() == PreviewColumn) return r.path;
      if (index.column() == FileNameColumn) {
        if (const QString look = lookText(r); !look.isEmpty()) return look;
      }
      break;
    case Qt::DecorationRole:
      if (index.column() == FileNameColumn) {
        const QImage marks = lookMarks(r.motion.kind != MotionKind::None, r.caption.shown());
        if (!marks.isNull()) return marks;
      }
      // A thumbnail reserved and not made yet shows nothing.
      if (index.column() == PreviewColumn && showThumbnails_ && r.imageIndex >= 0 &&
          r.imageIndex < thumbnails_.size() && !thumbnails_[r.imageIndex].isNull())
        return thumbnails_[r.imageIndex];
      break;
    case Qt::TextAlignmentRole:
      return alignment(index.column());
  }
  return {};
}

QVariant SlideListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
  if (role == Qt::DisplayRole) return QString::fromLatin1(kHeaders[section]);
  if (role == Qt::TextAlignmentRole) return alignment(section);
  return {};
}

namespace {
const QString kRowsMimeType = QStringLiteral("application/x-reelcraft-slide-rows");
}  // namespace

Qt::ItemFlags SlideListModel::flags(const QModelIndex& index) const {
  // The root accepts drops too, so rows or files can land below the last row; only real rows can
  // be dragged.
  const Qt::ItemFlags base = QAbstractTableModel::flags(index) | Qt::ItemIsDropEnabled;
  return index.isValid() ? base | Qt::ItemIsDragEnabled : base;
}

Qt::DropActions SlideListModel::supportedDropActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

QStringList SlideListModel::mimeTypes() const {
  return {kRowsMimeType, QStringLiteral("text/uri-list")};
}

QMimeData* SlideListModel::mimeData(const QModelIndexList& indexes) const {
  // The view passes one index per selected cell, so each row is kept once and the list sorted:
  // cells of rows 3 and 1 across all five columns give "1,3".
  QList<int> rows;
  for (const QModelIndex& index : indexes)
    if (!rows.contains(index.row())) rows << index.row();
  std::sort(rows.begin(), rows.end());
  QStringList numbers;
  for (int row : rows) numbers << QString::number(row);
  auto* data = new QMimeData;
  data->setData(kRowsMimeType, numbers.join(',').toLatin1());
  return data;
}

bool SlideListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                     const QModelIndex&) const {
  return data->hasFormat(kRowsMimeType) || data->hasUrls();
}

bool SlideListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent) {
  if (!canDropMimeData(data, action, row, column, parent)) return false;
  // Dropped on a row: before it; below the last one: at the end.
  const int at = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
  if (data->hasFormat(kRowsMimeType)) {
    QList<int> rows;
    // Only numbers that parse and lie within 0..rowCount()-1 are kept; an empty payload splits
    // into one empty piece, which fails to parse.
    for (const QByteArray& number : data->data(kRowsMimeType).split(','))
      if (bool ok = false; number.toInt(&ok) >= 0 && ok && number.toInt() < rowCount())
        rows << number.toInt();
    // The model itself changes nothing here, and true is returned even when no valid row survives.
    emit rowsDropped(rows, at);
  } else {
    emit urlsDropped(data->urls(), at);
  }
  return true;
}

// Example: with five rows, moving {1,3} to 4 gives before=2, rest=[0,2,4] and to=clamp(2,0,3)=2,
// so the list becomes [0,2,1,3,4] and the result is {2,3}. Moved rows keep their table order, not
// their order in `rows`, and numbers outside the table are ignored.
QList<int> SlideListModel::moveTo(const QList<int>& rows, int at) {
  std::vector<SlideRow> moved, rest;
  int before = 0;  // moved rows above `at`
  for (int i = 0; i < rowCount(); ++i) {
    if (rows.contains(i)) {
      moved.push_back(rows_[std::size_t(i)]);
      if (i < at) ++before;
    } else {
      rest.push_back(rows_[std::size_t(i)]);
    }
  }
  // Subtracting the moved rows above `at` turns its old number into a place in `rest`; the clamp
  // sends a too-large `at` to the end.
  const int to = std::clamp(at - before, 0, int(rest.size()));
  rest.insert(rest.begin() + to, moved.begin(), moved.end());
  // This resets the model, so the view's selection has to be rebuilt from the returned rows.
  setRows(std::move(rest));
  QList<int> after;
  for (int k = 0; k < int(moved.size()); ++k) after << to + k;
  return after;
}

std::vector<SlideRow> SlideListModel::snapshot() const {
  std::lock_guard lock(mutex_);
  return rows_;
}

void SlideListModel::append(SlideRow row, const QPixmap& thumbnail) {
  row.imageIndex = -1;
  if (!thumbnail.isNull()) {
    row.imageIndex = int(thumbnails_.size());
    thumbnails_.append(thumbnail);
  }
  const int at = rowCount();
  beginInsertRows({}, at, at);
  {
    std::lock_guard lock(mutex_);
    rows_.push_back(std::move(row));
  }
  endInsertRows();
}

void SlideListModel::exchange(int a, int b) {
  {
    std::lock_guard lock(mutex_);
    // Whole rows swap, imageIndex included, so each thumbnail follows its slide.
    std::swap(rows_[std::size_t(a)], rows_[std::size_t(b)]);
  }
  emit dataChanged(index(std::min(a, b), 0), index(std::max(a, b), ColumnCount - 1));
}

QList<int> SlideListModel::moveUp(const QList<int>& selected) {
  return move(selected, -1);
}

QList<int> SlideListModel::moveDown(const QList<int>& selected) {
  return move(selected, +1);
}

// Example with step -1, five rows and {2,3} selected: row 2 swaps with row 1, then row 3 swaps
// with the now unselected row 2, giving {1,2}. Visited from the bottom, row 3 would meet a
// selected neighbour and stay, splitting the block.
QList<int> SlideListModel::move(const QList<int>& selected, int step) {
  const int n = rowCount();
  std::vector<bool> sel(std::size_t(n), false);
  // Out-of-range numbers are ignored, and duplicates collapse into one.
  for (int i : selected)
    if (i >= 0 && i < n) sel[std::size_t(i)] = true;
  // Rows are visited from the end they move towards, so a block follows its
  // first row. A row whose neighbour is selected and stays (a block at the
  // very top or bottom) stays too, keeping the block's order.
  for (int k = 0; k < n; ++k) {
    const int i = step < 0 ? k : n - 1 - k;
    const int j = i + step;
    if (!sel[std::size_t(i)] || j < 0 || j >= n || sel[std::size_t(j)]) continue;
    exchange(i, j);
    sel[std::size_t(j)] = true;
    sel[std::size_t(i)] = false;
  }
  QList<int> after;
  for (int i = 0; i < n; ++i)
    if (sel[std::size_t(i)]) after << i;
  return after;
}

void SlideListModel::replace(int i, SlideRow row) {
  {
    std::lock_guard lock(mutex_);
    row.imageIndex = rows_[std::size_t(i)].imageIndex;
    rows_[std::size_t(i)] = std::move(row);
  }
  emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
}

void SlideListModel::remove(const QList<int>& selected) {
  QList<int> rows = selected;
  // Descending and without duplicates, so a number listed twice can't remove a second row.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // From the bottom up, so that the rows still to go keep their numbers.
  for (int i : rows) {
    // Out-of-range numbers are skipped; each removal is announced on its own.
    if (i < 0 || i >= rowCount()) continue;
    beginRemoveRows({}, i, i);
    {
      std::lock_guard lock(mutex_);
      rows_.erase(rows_.begin() + i);
    }
    endRemoveRows();
  }
}

void SlideListModel::clear() {
  beginResetModel();
  {
    std::lock_guard lock(mutex_);
    rows_.clear();
  }
  thumbnails_.clear();
  endResetModel();
}

void SlideListModel::setRows(std::vector<SlideRow> rows) {
  // Rows whose imageIndex is -1 or past the thumbnail list show no thumbnail.
  beginResetModel();
  {
    std::lock_guard lock(mutex_);
    rows_ = std::move(rows);
  }
  endResetModel();
}

void SlideListModel::insert(int at, std::vector<SlideRow> rows) {
  // Returning early keeps beginInsertRows from getting a last row before the first.
  if (rows.empty()) return;
  if (at < 0 || at > rowCount()) at = rowCount();
  beginInsertRows({}, at, at + int(rows.size()) - 1);
  {
    std::lock_guard lock(mutex_);
    rows_.insert(rows_.begin() + at, std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
  }
  endInsertRows();
}

// The new slots are null pixmaps, which data() shows as nothing: with 10 thumbnails, reserving 3
// returns 10 and adds slots 10 to 12.
int SlideListModel::reserveThumbnails(int count) {
  const int first = int(thumbnails_.size());
  thumbnails_.resize(first + count);
  return first;
}

void SlideListModel::setThumbnail(int index, const QPixmap& thumbnail) {
  if (index < 0 || index >= thumbnails_.size()) return;
  thumbnails_[index] = thumbnail;
  // Which rows use this index isn't tracked, so the whole preview column is refreshed; nothing is
  // sent when there are no rows or thumbnails are hidden.
  if (!rows_.empty() && showThumbnails_)
    emit dataChanged(this->index(0, PreviewColumn), this->index(rowCount() - 1, PreviewColumn),
                     {Qt::DecorationRole});
}

void SlideListModel::setShowThumbnails(bool show) {
  if (show == showThumbnails_) return;
  showThumbnails_ = show;
  if (!rows_.empty())
    emit dataChanged(index(0, PreviewColumn), index(rowCount() - 1, PreviewColumn),
                     {Qt::DecorationRole});
}

}  // namespace reelcraft::ui

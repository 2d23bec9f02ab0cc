#include "ui/slide_list_model.h"

#include <algorithm>

namespace reelcraft::ui {

namespace {

const char* const kHeaders[] = {"Preview", "Photo File Name", "Duration", "Transition", "Duration"};

bool centred(int column) {
  return column == SlideListModel::PhotoDurationColumn ||
         column == SlideListModel::TransitionDurationColumn;
}

QVariant alignment(int column) {
  return QVariant::fromValue(Qt::AlignVCenter |
                             (centred(column) ? Qt::AlignHCenter : Qt::AlignLeft));
}

}  // namespace

int SlideListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int SlideListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant SlideListModel::data(const QModelIndex& index, int role) const {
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
          return transitionList().value(r.effect);
        case TransitionDurationColumn:
          return formatDuration(r.transitionTime, 1);
      }
      break;
    case Qt::ToolTipRole:
      if (index.column() == PreviewColumn) return r.path;
      break;
    case Qt::DecorationRole:
      if (index.column() == PreviewColumn && showThumbnails_ && r.imageIndex >= 0 &&
          r.imageIndex < thumbnails_.size())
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

QList<int> SlideListModel::move(const QList<int>& selected, int step) {
  const int n = rowCount();
  std::vector<bool> sel(std::size_t(n), false);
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
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // From the bottom up, so that the rows still to go keep their numbers.
  for (int i : rows) {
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

void SlideListModel::setShowThumbnails(bool show) {
  if (show == showThumbnails_) return;
  showThumbnails_ = show;
  if (!rows_.empty())
    emit dataChanged(index(0, PreviewColumn), index(rowCount() - 1, PreviewColumn),
                     {Qt::DecorationRole});
}

}  // namespace reelcraft::ui

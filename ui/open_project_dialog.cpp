/*
 * Scans a folder for projects and lets the user pick one, from a three-column report or from a
 * grid of thumbnails. A scan fills projects_, fill() turns it into model rows in the same order,
 * and one sorting proxy and one selection model serve both views. Each change of folder or view
 * goes through rebuild(), which stops the thumbnail worker before it replaces the list. The worker
 * only reads pictures and posts them back with a generation number, so model and fields are
 * touched on the dialog's thread alone.
 */
#include "ui/open_project_dialog.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>

#include "platform/brush.h"
#include "platform/folders.h"
#include "platform/prompter.h"
#include "platform/strings.h"
#include "platform/user_profile.h"
#include "resources/string_ids.h"
#include "ui/file_dialog_locale.h"

using namespace orvella;

namespace {

constexpr int kColumns = 3;
constexpr char kSection[] = "OPEN";

QIcon thumbnailIcon(const uint32_t* picture) {
  if (!picture) return QIcon(QPixmap::fromImage(projectPlaceholderThumbnail()));
  // The QImage wraps the caller's pixels without copying or owning them, so the buffer must stay
  // valid until the pixmap is made; the shared pointer held by the queued call sees to that.
  return QIcon(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(picture), kSummaryThumbWidth,
                                         kSummaryThumbHeight, kSummaryThumbWidth * 4,
                                         QImage::Format_ARGB32)));
}

}  // namespace

QImage orvella::projectPlaceholderThumbnail() {
  QImage image(kSummaryThumbWidth, kSummaryThumbHeight, QImage::Format_ARGB32);
  QPainter g(&image);
  g.fillRect(image.rect(), wideDownwardDiagonalHatch(0xFF808080, 0xFF0000FF));
  g.setPen(Qt::black);
  // A one-pixel pen draws the right and bottom edges at x + width and y + height, hence the minus
  // one: in an image 100 wide the verticals fall on columns 0 and 99.
  g.drawRect(0, 0, kSummaryThumbWidth - 1, kSummaryThumbHeight - 1);
  return image;
}

CDlgOpenPrj::CDlgOpenPrj(const QString& location, ProjectOpenTest isOpen, QWidget* parent)
    : QDialog(parent), location_(location), isOpen_(std::move(isOpen)) {
  thumbnailWorker_.setMaxThreadCount(1);
  const std::unique_ptr<QSettings> profile = openUserProfile();
  profile->beginGroup(kSection);
  preview_ = profile->value("DlgOpenPrev", 0).toInt() != 0;
  // A stored column that names none of the three falls back to the first.
  sortColumn_ = profile->value("iSortedCol", 0).toInt();
  if (sortColumn_ < 0 || sortColumn_ >= kColumns) sortColumn_ = 0;
  ascending_ = profile->value("bAscending", 1).toInt() != 0;
  profile->endGroup();

  setWindowTitle(loadString(kStrOpenProject));
  model_ = new QStandardItemModel(0, kColumns, this);
  model_->setHorizontalHeaderLabels({loadString(kStrColumnName), loadString(kStrColumnCreated), loadString(kStrColumnModified)});
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(model_);
  proxy_->setSortRole(kProjectSortRole);
  // Built on the proxy, because a selection model must belong to the very model its views show.
  selection_ = new QItemSelectionModel(proxy_, this);

  report_ = new QTreeView(this);
  report_->setRootIsDecorated(false);
  report_->setUniformRowHeights(true);
  report_->setSelectionMode(QAbstractItemView::SingleSelection);
  report_->setSelectionBehavior(QAbstractItemView::SelectRows);
  report_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  report_->setModel(proxy_);
  // Has to follow setModel(), which gives the view a fresh selection model of its own.
  report_->setSelectionModel(selection_);
  // The view's own sorting stays off, so the header must be made clickable for sectionClicked to
  // reach sortBy().
  report_->header()->setSectionsClickable(true);
  report_->header()->setSortIndicatorShown(true);
  report_->setMinimumSize(640, 320);

  icons_ = new QListView(this);
  icons_->setViewMode(QListView::IconMode);
  icons_->setIconSize(QSize(kSummaryThumbWidth, kSummaryThumbHeight));
  icons_->setResizeMode(QListView::Adjust);
  icons_->setMovement(QListView::Static);
  icons_->setUniformItemSizes(true);
  icons_->setSelectionMode(QAbstractItemView::SingleSelection);
  icons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  icons_->setModel(proxy_);
  icons_->setSelectionModel(selection_);

  views_ = new QStackedWidget(this);
  views_->addWidget(report_);
  views_->addWidget(icons_);

  locationEdit_ = new QLineEdit(this);
  locationEdit_->setReadOnly(true);
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  name_ = new QLineEdit(this);
  name_->setReadOnly(true);
  pages_ = new QLineEdit(this);
  pages_->setReadOnly(true);
  previewCheck_ = new QCheckBox(loadString(kStrShowPreview), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setText(loadString(kStrProjectOk));
  buttons->button(QDialogButtonBox::Cancel)->setText(loadString(kStrProjectCancel));

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(loadString(kStrProjectLocation), this), 0, 0);
  grid->addWidget(locationEdit_, 0, 1, 1, 3);
  grid->addWidget(browse, 0, 4);
  grid->addWidget(views_, 1, 0, 1, 5);
  grid->addWidget(new QLabel(loadString(kStrProjectLabel), this), 2, 0);
  grid->addWidget(name_, 2, 1);
  grid->addWidget(new QLabel(loadString(kStrPages), this), 2, 2);
  grid->addWidget(pages_, 2, 3);
  grid->addWidget(previewCheck_, 2, 4);
  grid->addWidget(buttons, 3, 0, 1, 5);

  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgOpenPrj::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDlgOpenPrj::reject);
  connect(browse, &QPushButton::clicked, this, &CDlgOpenPrj::browse);
  connect(report_->header(), &QHeaderView::sectionClicked, this, &CDlgOpenPrj::sortBy);
  connect(selection_, &QItemSelectionModel::selectionChanged, this,
          &CDlgOpenPrj::selectionChanged);
  // The first press of a double click has already selected the row, so accept() finds selected_
  // set.
  connect(report_, &QAbstractItemView::doubleClicked, this, &CDlgOpenPrj::accept);
  connect(icons_, &QAbstractItemView::doubleClicked, this, &CDlgOpenPrj::accept);
  connect(previewCheck_, &QCheckBox::toggled, this, &CDlgOpenPrj::setPreview);

  // The stored choice goes into the box without a toggled signal; the one scan is the rebuild()
  // below, which needs the views, edits and models built above.
  previewCheck_->blockSignals(true);
  previewCheck_->setChecked(preview_);
  previewCheck_->blockSignals(false);
  locationEdit_->setText(location_);
  rebuild();
}

// The worker's task holds a bare pointer to this dialog, so it must have ended before the members
// go. Sorting and preview are saved after Cancel as well as after OK.
CDlgOpenPrj::~CDlgOpenPrj() {
  stopThumbnails();
  const std::unique_ptr<QSettings> profile = openUserProfile();
  profile->beginGroup(kSection);
  profile->setValue("DlgOpenPrev", preview_ ? 1 : 0);
  profile->setValue("iSortedCol", sortColumn_);
  profile->setValue("bAscending", ascending_ ? 1 : 0);
  profile->endGroup();
}

void CDlgOpenPrj::rebuild() {
  // Every rebuild forgets the selection: the same index may now name another project.
  selection_->clearSelection();
  selected_ = -1;
  name_->clear();
  pages_->clear();
  // Must come before projects_ and the items are replaced: it also raises the generation, so
  // pictures still queued for the old rows are turned away.
  stopThumbnails();
  projects_.clear();
  CollectProjectThumbs(location_, &projects_, false, isOpen_);
  views_->setCurrentWidget(preview_ ? static_cast<QWidget*>(icons_) : report_);
  fill();
  applySort();
  if (preview_) startThumbnails();
}

// Gives the worker its own copy of paths and indices, so it never reads projects_. The index
// travels with the path because the reading order differs from the list order.
void CDlgOpenPrj::startThumbnails() {
  std::vector<std::pair<int64_t, int>> newest;
  for (size_t i = 0; i < projects_.size(); ++i)
    newest.emplace_back(QFileInfo(projects_[i].path).lastModified().toMSecsSinceEpoch(), static_cast<int>(i));
  // Newest first, equal times in scan order: times 100, 300, 300 for projects 0, 1, 2 give the
  // order 1, 2, 0.
  std::stable_sort(newest.begin(), newest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::pair<QString, int>> work;
  for (const auto& [time, i] : newest) work.emplace_back(projects_[i].path, i);
  // Set before the worker starts, so each result counts down from the full number. An empty list
  // leaves it at 0 and emits no thumbnailsLoaded.
  thumbnailsPending_ = static_cast<int>(work.size());
  if (work.empty()) return;
  // Each run gets a flag of its own, shared by dialog and task, so stopping one list cannot stop
  // the next.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  stopWorker_ = stop;
  const int generation = generation_;
  thumbnailWorker_.start([this, work = std::move(work), stop, generation] {
    // One buffer serves all reads of the run, as they follow one another in a single task.
    std::vector<uint8_t> scratch(kSummaryScratchBytes);
    for (const auto& [path, row] : work) {
      // Tested only between pictures: a read under way is finished first, and stopThumbnails()
      // waits that long.
      if (stop->load()) return;
      const auto index = row;  // a structured binding cannot be captured before clang 16
      std::shared_ptr<uint32_t[]> picture = ReadProjectThumbnail(path, scratch);
      // Queued to the dialog's thread; dropped with the dialog, which waits for this worker.
      QMetaObject::invokeMethod(
          this, [this, generation, index, picture] { showThumbnail(generation, index, picture); },
          Qt::QueuedConnection);
    }
  });
}

// The flag goes up before the wait, or the wait would last for all remaining pictures. Once the
// worker is idle its posted results may still sit in the event queue; the new generation makes
// showThumbnail() ignore them. Does no harm when nothing runs.
void CDlgOpenPrj::stopThumbnails() {
  if (stopWorker_) stopWorker_->store(true);
  thumbnailWorker_.waitForDone();
  stopWorker_.reset();
  ++generation_;
  thumbnailsPending_ = 0;
}

void CDlgOpenPrj::showThumbnail(int generation, int index, const std::shared_ptr<uint32_t[]>& picture) {
  // A stale result must leave before the countdown, which by now belongs to the new list: a
  // picture posted by generation 1 that arrives after a rebuild to 2 changes neither icon nor
  // count.
  if (generation != generation_ || index < 0 || index >= static_cast<int>(nameItems_.size())) return;
  if (picture) nameItems_[index]->setIcon(thumbnailIcon(picture.get()));
  // A null picture keeps its placeholder but still counts, otherwise one unreadable project would
  // hold back thumbnailsLoaded for good.
  if (--thumbnailsPending_ == 0) emit thumbnailsLoaded();
}

// Source row, nameItems_ position and projects_ index are the same number here; sorting happens in
// the proxy and leaves it so. Removing the rows deletes the old items, which the model owns, so
// the pointers in nameItems_ are dropped with them.
void CDlgOpenPrj::fill() {
  model_->removeRows(0, model_->rowCount());
  nameItems_.clear();
  const QIcon placeholder = thumbnailIcon(nullptr);
  for (size_t i = 0; i < projects_.size(); ++i) {
    const stPrjThumb& p = projects_[i];
    const QFileInfo file(p.path);
    const QString folder = GetFileName(GetFolderPath(p.path));
    auto* name = new QStandardItem(folder);
    // Only the name item carries the index, so readers have to go to column 0.
    name->setData(static_cast<int>(i), kProjectIndexRole);
    name->setData(folder, kProjectSortRole);
    if (preview_) name->setIcon(placeholder);
    nameItems_.push_back(name);
    // The texts show 12-hour times; the order comes from the time stamps themselves.
    auto* created = new QStandardItem(p.created);
    // Seconds become milliseconds, widened to 64 bits before the multiplication: 1700000000
    // becomes 1700000000000, too large for 32 bits.
    created->setData(qint64{p.createdTime} * 1000, kProjectSortRole);
    auto* modified = new QStandardItem(p.modified);
    modified->setData(file.lastModified().toMSecsSinceEpoch(), kProjectSortRole);
    for (QStandardItem* item : {name, created, modified}) item->setEditable(false);
    model_->appendRow({name, created, modified});
  }
}

// Name half the width, the dates a quarter each.
void CDlgOpenPrj::sizeColumns() {
  const int width = report_->viewport()->width();
  report_->setColumnWidth(0, width / 2);
  report_->setColumnWidth(1, width / 4);
  // The last column takes what integer division leaves over: a width of 641 gives 320, 160 and
  // 161.
  report_->setColumnWidth(2, width - width / 2 - width / 4);
}

// The columns are sized here and not in the constructor, because the viewport has its laid-out
// width only once the dialog is shown.
void CDlgOpenPrj::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  sizeColumns();
}

void CDlgOpenPrj::applySort() {
  const Qt::SortOrder order = ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder;
  proxy_->sort(sortColumn_, order);
  // The header moves its arrow by itself on a click; this sets it back to the dialog's own column
  // and direction.
  report_->header()->setSortIndicator(sortColumn_, order);
}

// Reorders the proxy without a new scan, so selection and running thumbnails carry on; pictures
// find their item by project index, not by visible row.
void CDlgOpenPrj::sortBy(int column) {
  if (column < 0 || column >= kColumns) return;
  if (column == sortColumn_) {
    ascending_ = !ascending_;
  } else {
    sortColumn_ = column;
    ascending_ = true;
  }
  applySort();
}

void CDlgOpenPrj::selectionChanged() {
  const QModelIndexList rows = selection_->selectedIndexes();
  if (rows.isEmpty()) {
    selected_ = -1;
    name_->clear();
    pages_->clear();
    return;
  }
  const QModelIndex source = proxy_->mapToSource(rows.first());
  // A report row selects three cells and the first may be of any column, so the index is read from
  // column 0 of the source row.
  const int index = model_->index(source.row(), 0).data(kProjectIndexRole).toInt();
  if (index < 0 || index >= static_cast<int>(projects_.size())) return;
  selected_ = index;
  name_->setText(model_->index(source.row(), 0).data().toString());
  pages_->setText(QString::number(projects_[static_cast<size_t>(index)].pageCount));
}

void CDlgOpenPrj::setLocation(const QString& folder) {
  if (folder.isEmpty() || folder == location_) return;
  location_ = folder;
  locationEdit_->setText(location_);
  rebuild();
}

// Called by the check box and by code. The box is brought into line with its signals blocked, so
// one change makes one rebuild; that rescans the folder and clears the selection.
void CDlgOpenPrj::setPreview(bool on) {
  if (on == preview_) return;
  preview_ = on;
  if (previewCheck_->isChecked() != on) {
    previewCheck_->blockSignals(true);
    previewCheck_->setChecked(on);
    previewCheck_->blockSignals(false);
  }
  rebuild();
}

void CDlgOpenPrj::browse() {
  setLocation(chooseFolder(this, loadString(kStrProjectLocation), location_));
}

// Without a selected project the dialog shows a message and stays open, so an accepted dialog has
// its path set.
void CDlgOpenPrj::accept() {
  if (selected_ < 0 || selected_ >= static_cast<int>(projects_.size())) {
    showMessage(kMsgSelectProject);
    return;
  }
  selectedPath_ = projects_[static_cast<size_t>(selected_)].path;
  QDialog::accept();
}

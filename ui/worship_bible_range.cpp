/*
 * Keeps four combo boxes in step so that they describe a forward span of chapters and verses.
 * setVerseCounts supplies the verse counts and fills the boxes; after that, a change in one box
 * runs a handler that refills or moves the others, and range() reads the four indices. Fills run
 * with signals blocked, while a moved last chapter does signal, so that its own handler finishes
 * the work.
 */
#include "ui/worship_bible_range.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/strings.h"
#include "resources/string_ids.h"

namespace orvella {

WorshipBibleRange::WorshipBibleRange(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  auto box = [this](QComboBox*& out) {
    out = new QComboBox(this);
    out->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    out->setMinimumContentsLength(3);
    return out;
  };
  row->addWidget(new QLabel(loadString(kStrRangeFrom), this));
  row->addWidget(box(firstChapter_));
  row->addWidget(new QLabel(QStringLiteral(":"), this));
  row->addWidget(box(firstVerse_));
  row->addWidget(new QLabel(loadString(kStrRangeTo), this));
  row->addWidget(box(lastChapter_));
  row->addWidget(new QLabel(QStringLiteral(":"), this));
  row->addWidget(box(lastVerse_));
  search_ = new QPushButton(loadString(kStrRangeSearch), this);
  row->addWidget(search_);
  row->addStretch(1);
  connect(firstChapter_, &QComboBox::currentIndexChanged, this, [this] { onChapterChanged(true); });
  connect(lastChapter_, &QComboBox::currentIndexChanged, this, [this] { onChapterChanged(false); });
  connect(firstVerse_, &QComboBox::currentIndexChanged, this, [this] { onVerseChanged(true); });
  connect(lastVerse_, &QComboBox::currentIndexChanged, this, [this] { onVerseChanged(false); });
  connect(search_, &QPushButton::clicked, this, &WorshipBibleRange::rangeRequested);
}

void WorshipBibleRange::fillVerses(QComboBox* box, int chapterIndex, bool selectLast) {
  // clear() and addItem() would otherwise emit currentIndexChanged and run the verse handler on a
  // half-filled box.
  const QSignalBlocker quiet(box);
  box->clear();
  const int n = chapterIndex >= 0 && chapterIndex < static_cast<int>(counts_.size())
                    ? counts_[static_cast<size_t>(chapterIndex)]
                    : 0;
  for (int v = 1; v <= n; ++v) box->addItem(QString::number(v));
  // With n = 0 both choices give -1, so an empty box has no selection.
  box->setCurrentIndex(selectLast ? n - 1 : (n > 0 ? 0 : -1));
}

void WorshipBibleRange::setVerseCounts(std::vector<int> counts) {
  counts_ = std::move(counts);
  for (QComboBox* box : {firstChapter_, lastChapter_}) {
    const QSignalBlocker quiet(box);
    box->clear();
    for (size_t c = 1; c <= counts_.size(); ++c) box->addItem(QString::number(c));
    box->setCurrentIndex(counts_.empty() ? -1 : 0);
  }
  // The chapter boxes were filled silently, so the verses are filled by hand. With 31 verses in
  // chapter 1 the range becomes 1:1 to 1:31.
  fillVerses(firstVerse_, 0, false);
  fillVerses(lastVerse_, 0, true);
}

void WorshipBibleRange::onChapterChanged(bool first) {
  const int a = firstChapter_->currentIndex();
  const int b = lastChapter_->currentIndex();
  if (first) {
    fillVerses(firstVerse_, a, false);
    if (b < a) {
      // Moves the last chapter along; its handler refills the last verse box.
      lastChapter_->setCurrentIndex(a);
      return;
    }
  } else {
    // A last chapter before the first is put back: with 5 first and 3 picked it becomes 5, and the
    // nested call fills in chapter 5's verses.
    if (b < a) {
      lastChapter_->setCurrentIndex(a);
      return;
    }
    fillVerses(lastVerse_, b, true);
  }
  // fillVerses is silent, so the verse order has to be checked here.
  onVerseChanged(first);
}

void WorshipBibleRange::onVerseChanged(bool first) {
  // Across different chapters any two verses are in order.
  if (firstChapter_->currentIndex() != lastChapter_->currentIndex()) return;
  const int a = firstVerse_->currentIndex();
  if (lastVerse_->currentIndex() >= a) return;
  // The last verse gives way in both cases: first 12 against last 8 makes the last 12.
  if (first) {
    const QSignalBlocker quiet(lastVerse_);
    lastVerse_->setCurrentIndex(a);
  } else {
    lastVerse_->setCurrentIndex(a);
  }
}

std::optional<WorshipBibleRange::Range> WorshipBibleRange::range() const {
  const int c1 = firstChapter_->currentIndex();
  const int c2 = lastChapter_->currentIndex();
  const int v1 = firstVerse_->currentIndex();
  const int v2 = lastVerse_->currentIndex();
  if (c1 < 0 || c2 < 0 || v1 < 0 || v2 < 0) return std::nullopt;
  // Range lists both chapters before the verses: 3:16 to 4:2 gives {3, 4, 16, 2}.
  return Range{c1 + 1, c2 + 1, v1 + 1, v2 + 1};
}

}  // namespace orvella

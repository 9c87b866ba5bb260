#pragma once

#include <optional>
#include <vector>

#include <QWidget>

class QComboBox;
class QPushButton;

namespace orvella {

// The Bible tab's range boxes: first chapter and verse, last chapter and verse, and the range
// search. The verse boxes offer the verses the chosen chapter has; the last chapter never comes
// before the first, nor, within one chapter, the last verse before the first.
class WorshipBibleRange : public QWidget {
  Q_OBJECT
 public:
  explicit WorshipBibleRange(QWidget* parent = nullptr);

  // The fill after a book was loaded: counts[c - 1] verses in chapter c. The chapter boxes offer
  // every chapter, the verse boxes chapter 1's verses; the last verse box selects its last.
  void setVerseCounts(std::vector<int> counts);

  struct Range {
    int firstChapter;
    int lastChapter;
    int firstVerse;
    int lastVerse;
    bool operator==(const Range&) const = default;
  };
  // 1-based; none while a box is empty.
  std::optional<Range> range() const;

  QComboBox* firstChapterBox() const { return firstChapter_; }
  QComboBox* firstVerseBox() const { return firstVerse_; }
  QComboBox* lastChapterBox() const { return lastChapter_; }
  QComboBox* lastVerseBox() const { return lastVerse_; }
  QPushButton* searchButton() const { return search_; }

 signals:
  void rangeRequested();

 private:
  void fillVerses(QComboBox* box, int chapterIndex, bool selectLast);
  void onChapterChanged(bool first);
  void onVerseChanged(bool first);

  std::vector<int> counts_;
  QComboBox* firstChapter_ = nullptr;
  QComboBox* firstVerse_ = nullptr;
  QComboBox* lastChapter_ = nullptr;
  QComboBox* lastVerse_ = nullptr;
  QPushButton* search_ = nullptr;
};

}  // namespace orvella

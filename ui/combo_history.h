#pragma once

#include <QComboBox>
#include <QString>

class QSettings;

namespace orvella {

// A combo box that remembers what was typed into it: at most ten entries, newest first, kept in
// the registry profile under a section as "<prefix>0".."<prefix>9" plus the last text under the
// prefix itself ("Last" when the prefix is empty).
class CComboHistory : public QComboBox {
  Q_OBJECT
 public:
  static constexpr int kMaxEntries = 10;

  explicit CComboHistory(QWidget* parent = nullptr, bool editable = true);

  // Borrowed; null (the default) means the program's registry profile.
  void setProfile(QSettings* profile) { profile_ = profile; }

  // Replaces the list by the stored entries; nothing happens when the section is empty. The
  // third argument is kept for callers and not used.
  void LoadHistory(const QString& section, const QString& keyPrefix, const QString& reserved = {});
  // Puts the current edit text on top of the list and writes the list and the last text back.
  void SaveHistory();
  // Trims the text, puts it at index 0 (an older identical entry goes), keeps ten entries and
  // selects the new one. Returns its index (0), or -1 for a text that is empty after trimming,
  // which is never stored: an empty entry would end the stored list when it is read back.
  int AddToHistory(const QString& text);

  QString section() const { return section_; }
  QString keyPrefix() const { return prefix_; }
  // The key of the last text: the prefix, or "Last" without one.
  QString lastKey() const;

 private:
  QSettings* profile_ = nullptr;
  QString section_;
  QString prefix_;
};

}  // namespace orvella

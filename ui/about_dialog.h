#pragma once

// The About box: the program's icon, its name and version (static 1097), the maker's two-line
// notice (static 1059) and OK.

#include <QDialog>

class CAboutDlg : public QDialog {
 public:
  CAboutDlg(const QString& caption, const QString& versionText, const QString& notice,
            QWidget* parent = nullptr);
};

#pragma once

// Qt's own file dialog in the interface's locale. Qt writes the dates and sizes of its file list
// in the system's locale, which need not be the interface's ("18 Dec" in a Korean dialog).

#include <QString>

class QFileDialog;
class QWidget;

namespace orvella {

// The dialog's list shows its dates and sizes in the interface's locale.
void useInterfaceLocale(QFileDialog& dialog);

// Qt's own dialog (not the desktop's) for one existing file to read, or an empty path.
QString chooseFileToRead(QWidget* parent, const QString& filter);
// Qt's own dialog for a folder, starting at `start`, or an empty path.
QString chooseFolder(QWidget* parent, const QString& title, const QString& start);

}  // namespace orvella

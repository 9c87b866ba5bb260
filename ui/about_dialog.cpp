/*
 * Lays out a fixed-size About box from texts the caller supplies; nothing is read back from it,
 * and OK just closes it.
 */
#include "ui/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "resources/string_ids.h"
#include "ui/dialog_controls.h"
#include "ui/ribbon_icons.h"

using orvella::withId;

CAboutDlg::CAboutDlg(const QString& caption, const QString& versionText, const QString& notice, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  auto* icon = new QLabel(this);
  icon->setPixmap(orvella::ribbonIcon(QStringLiteral("app-button-32"), 32).pixmap(48, 48));
  icon->setAlignment(Qt::AlignTop);
  auto* version = withId(new QLabel(versionText, this), 1097);
  QFont bold = version->font();
  bold.setBold(true);
  version->setFont(bold);
  auto* maker = withId(new QLabel(notice, this), 1059);
  auto* texts = new QVBoxLayout;
  texts->addWidget(version);
  texts->addWidget(maker);
  texts->addStretch(1);
  auto* top = new QHBoxLayout;
  top->setSpacing(16);
  top->addWidget(icon);
  top->addLayout(texts, 1);
  auto* buttons = new QDialogButtonBox(this);
  // AcceptRole makes the button box emit accepted, which closes the dialog; as the default button
  // it also answers Enter.
  withId(buttons->addButton(orvella::loadString(orvella::kStrOk), QDialogButtonBox::AcceptRole), 1)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->addLayout(top);
  layout->addWidget(buttons);
  // The hint is taken after the widgets are in the layout, so it covers them. The width is held to
  // at least 360 and the height stays as hinted: 300x140 becomes 360x140.
  setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

#pragma once

// Small helpers the code-built dialogs share: controls carry their control id as object name, so
// tests and the screenshots find them by id, and texts come from the string table.

#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "platform/strings.h"
#include "resources/string_ids.h"

namespace orvella {

template <class Widget>
Widget* withId(Widget* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

template <class Widget>
Widget* controlById(const QWidget* dialog, int id) {
  return dialog->findChild<Widget*>(QString::number(id));
}

// OK (id 1) and Cancel (id 2) with the table's texts; `okText` replaces OK's.
inline QDialogButtonBox* okCancelButtons(QWidget* parent, int okText = kStrOk) {
  auto* box = new QDialogButtonBox(parent);
  withId(box->addButton(loadString(okText), QDialogButtonBox::AcceptRole), 1)->setDefault(true);
  withId(box->addButton(loadString(kStrCancel), QDialogButtonBox::RejectRole), 2);
  return box;
}

}  // namespace orvella

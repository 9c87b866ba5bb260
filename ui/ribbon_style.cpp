/*
 * Supplies the ribbon's colours, borders and paddings as one Qt style sheet. Nothing is applied
 * here: the caller sets the string on a widget, and the rules then reach that widget and its
 * descendants. Rules find their targets by object name, such as #ribbonPanels, or by a dynamic
 * property, such as the ribbonGroup and ribbonGroupCaption that RibbonGroup sets to true. Renaming
 * either side alone makes a rule stop matching without an error.
 */
#include "ui/ribbon_style.h"

namespace orvella {

QString ribbonStyleSheet() {
  // Order matters where selectors weigh the same, since the later rule wins: :checked follows
  // :hover, so a checked button keeps #fbdb8d under the mouse, and the gallery's button rule
  // follows the group's, so its zero padding holds. The transparent 1-pixel borders reserve room,
  // so a hover that colours them does not shift the content. The selected tab has the same #f6f8fb
  // as the panels and runs into them. The raw string ends at the first closing parenthesis
  // followed by a double quote, so the sheet must not contain that pair.
  return QStringLiteral(R"(
#theRibbon { background: #dfe6ee; }
#applicationButton {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3b7bd0, stop:1 #1f5aa8);
  border: 1px solid #17488a; border-radius: 3px; margin: 2px 4px 2px 3px; padding: 1px 6px;
}
#applicationButton:hover { background: #4a8ae0; }
#applicationButton::menu-indicator { image: none; width: 0px; }
#quickAccessBar QToolButton { padding: 1px; border: 1px solid transparent; border-radius: 2px; }
#quickAccessBar QToolButton:hover { background: #fdf1c9; border-color: #e8c36a; }
QTabBar#ribbonTabs::tab {
  background: transparent; border: 1px solid transparent; border-bottom: none;
  padding: 3px 14px 4px 14px; margin: 0 1px; color: #1d2b3a;
}
QTabBar#ribbonTabs::tab:hover { background: #eef3f8; border-color: #c2ccd8; }
QTabBar#ribbonTabs::tab:selected {
  background: #f6f8fb; border-color: #aebccb; border-top-left-radius: 3px; border-top-right-radius: 3px;
}
#ribbonPanels QScrollBar:horizontal { height: 7px; background: #eef2f6; }
#ribbonPanels QScrollBar::handle:horizontal { background: #b9c4cf; border-radius: 3px; min-width: 30px; }
#ribbonPanels QScrollBar::add-line, #ribbonPanels QScrollBar::sub-line { width: 0px; }
#ribbonPanels QScrollArea, #ribbonPanels QScrollArea > QWidget > QWidget { background: transparent; }
#ribbonPanels { background: #f6f8fb; border-top: 1px solid #aebccb; border-bottom: 1px solid #aebccb; }
QWidget[ribbonPanel="true"] { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfcfd, stop:1 #eef2f6); }
QFrame[ribbonGroup="true"] { border: none; border-right: 1px solid #cdd5de; background: transparent; }
QLabel[ribbonGroupCaption="true"] { color: #4a5a6b; padding: 0 2px 1px 2px; }
QFrame[ribbonGroup="true"] QToolButton { border: 1px solid transparent; border-radius: 2px; padding: 1px 3px; color: #1d2b3a; }
QFrame[ribbonGroup="true"] QToolButton:hover { background: #fdf1c9; border-color: #e8c36a; }
QFrame[ribbonGroup="true"] QToolButton:pressed, QFrame[ribbonGroup="true"] QToolButton:checked {
  background: #fbdb8d; border-color: #d9a33c;
}
QFrame[ribbonGroup="true"] QToolButton:disabled { color: #9aa4ae; }
QToolButton[ribbonLarge="true"] { padding: 2px 3px 1px 3px; }
QFrame[ribbonGallery="true"] { background: #ffffff; border: 1px solid #b9c4cf; }
QFrame[ribbonGallery="true"] QToolButton { border: none; border-left: 1px solid #d6dde5; border-radius: 0; background: #eef2f6; padding: 0; }
QFrame[ribbonGallery="true"] QToolButton:hover { background: #fdf1c9; }
QFrame[ribbonGroup="true"] QLineEdit, QFrame[ribbonGroup="true"] QComboBox {
  background: #ffffff; border: 1px solid #b9c4cf; padding: 0 3px; min-height: 18px;
}
QFrame[ribbonGroup="true"] QLineEdit:hover, QFrame[ribbonGroup="true"] QComboBox:hover { border-color: #e8c36a; }
QFrame[ribbonGroup="true"] QLineEdit:disabled, QFrame[ribbonGroup="true"] QComboBox:disabled { background: #f2f4f6; color: #9aa4ae; }
QFrame[ribbonGroup="true"] QLabel:disabled { color: #9aa4ae; }
/* The open list: without colours of its own it takes the box's white for the item under the
   mouse, drawn in the white of selected text. */
QFrame[ribbonGroup="true"] QComboBox QAbstractItemView {
  background: #ffffff; color: #1d2b3a; border: 1px solid #b9c4cf;
  selection-background-color: #fdf1c9; selection-color: #1d2b3a; outline: 0;
}
QFrame[ribbonGroup="true"] QComboBox QAbstractItemView::item { min-height: 20px; padding: 0 3px; }
QLabel[ribbonKeyTip="true"] {
  background: #fdfdf2; color: #1d2b3a; border: 1px solid #767676; border-radius: 2px; padding: 0 3px;
}
#theRibbon > QToolButton { border: 1px solid transparent; border-radius: 2px; }
#theRibbon > QToolButton:hover { background: #fdf1c9; border-color: #e8c36a; }
)");
}

}  // namespace orvella

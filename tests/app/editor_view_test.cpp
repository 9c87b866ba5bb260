/*
 * Drives the editing view inside a full main frame with synthetic mouse, key, wheel and input
 * method events, and checks what becomes of the page's objects, the undo steps and, in places, the
 * painted pixels. The fixture opens a project and gives the view a fixed size and the focus; a
 * test then usually types a text at the page's centre and works on it through the view, the ribbon
 * or the command router. The edited text and the main frame's mode are global state, so a test
 * that changes them has to put them back or leave that to the tear-down.
 */
#include "app/editor_view.h"

#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>
#include <QLabel>
#include <QContextMenuEvent>
#include <QDialog>
#include <QInputMethodEvent>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTimer>
#include <QTest>

#include "app/application.h"
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/main_frame_options.h"
#include "app/message_bus.h"
#include "objects/command_ids.h"
#include "objects/text_object.h"
#include "platform/main_frame_mode.h"
#include "platform/strings.h"
#include "project/document.h"
#include "project/page_clipboard.h"
#include "project/page_manager.h"
#include "project/project_files.h"
#include "project/settings_files.h"
#include "project/undo_store.h"
#include "tests/app/frame_fixture.h"
#include "ui/image_file_dialog.h"
#include "ui/ribbon_bar.h"
#include "ui/ribbon_controls.h"
#include "ui/ribbon_gallery.h"
#include "ui/ribbon_gallery_view.h"
#include "ui/pane_slide.h"

namespace orvella {
namespace {

class EditorViewTest : public test::FrameFixture {
 protected:
  void SetUp() override {
    test::FrameFixture::SetUp();
    frame->resize(1300, 900);
    frame->show();
    // Shortcuts and focus changes reach an active window only.
    QApplication::setActiveWindow(frame.get());
    ASSERT_NE(openProject("p"), nullptr);
    view = frame->documents().GetActiveView();
    // The size is set by hand and laid out at once, so the zoom and the page rectangle that the
    // tests click by do not depend on the room the frame's panes leave.
    view->resize(1000, 600);
    view->relayout();
    view->setFocus();
  }
  void TearDown() override {
    // The edited text is held statically, so the editing has to end while the frame and its page
    // still exist. The check covers a set-up that failed before a project was open.
    if (CPageManager* p = page()) p->StopEditing();
    test::FrameFixture::TearDown();
  }
  // Asked anew on each call, because tests insert, paste and delete pages and the current one may
  // change under them.
  CPageManager* page() const { return frame->GetCurrentPage(); }
  CProjectManager* project() const { return frame->GetActiveProject(); }
  // In the view's coordinates, with the page's offset included, so the point can go straight into
  // a mouse event.
  QPoint centre() const {
    const RectI r = view->pageRect();
    return QPoint((r.l + r.r) / 2, (r.t + r.b) / 2);
  }
  // A text typed in place at the page's centre, editing ended.
  CLMXObject* typeText(const QString& text) {
    // On an empty spot the double click starts a new text; on an existing one it edits that text
    // again. A second call therefore needs the first text moved away from the centre.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, centre());
    QTest::keyClicks(view, text);
    QTest::keyClick(view, Qt::Key_Escape);
    // A new object goes to the end of the list. Null means that nothing was made, which callers
    // must check.
    return page()->objects().empty() ? nullptr : page()->objects().back().get();
  }

  // The caption a command's row gives it.
  static QString caption(int id) { return loadString(captionString(*findCommand(id))); }

  CLumatixView* view = nullptr;
};

TEST_F(EditorViewTest, TheZoomFitsAndThePageIsFramedInItsSurround) {
  const RectI r = view->pageRect();
  EXPECT_EQ(r.width(), 960);  // 50 % of 1920 fits 1000 x 600 less the margins
  EXPECT_EQ(r.height(), 540);
  EXPECT_EQ(frame->status().text(1), "50%");
  const QImage shot = view->grab().toImage();
  // The 960 x 540 page is centred in 1000 x 600 and so begins at (20, 30), which leaves (2, 2) in
  // the surround.
  EXPECT_EQ(shot.pixel(2, 2), kSurroundColor);
  EXPECT_EQ(shot.pixel(r.l - 1, r.t + 10), 0xFF000000u) << "the black frame";
}

TEST_F(EditorViewTest, TypingInPlaceWithKeysAndTheInputMethodMakesOneUndoStep) {
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, centre());
  ASSERT_NE(CLMXObjectText::editingObject(), nullptr);
  QTest::keyClicks(view, "Hi ");
  // This event carries composing text only. The commit below has to replace it: if the first
  // syllable were kept, the name checked at the end would hold it twice.
  QInputMethodEvent composing(QStringLiteral("안"), {});
  QApplication::sendEvent(view, &composing);
  // The call goes through QWidget, where inputMethodQuery is public whatever access the view gives
  // its override.
  EXPECT_TRUE(static_cast<QWidget*>(view)->inputMethodQuery(Qt::ImCursorRectangle).toRect().isValid())
      << "the candidate window opens at the caret";
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("안녕"));
  QApplication::sendEvent(view, &commit);
  QTest::keyClick(view, Qt::Key_Escape);
  ASSERT_EQ(page()->objects().size(), 1u);
  EXPECT_EQ(page()->objects().front()->GetName(), QStringLiteral("Hi 안녕"));
  EXPECT_TRUE(project()->IsModified());
  EXPECT_TRUE(project()->CanUndo());
  project()->Undo();
  EXPECT_TRUE(page()->objects().empty()) << "the whole edit is one step";
}

// A size given to a word while a text is edited is one step: the first Ctrl+Z takes it back and
// leaves the text as typed, whether the text was typed in this session or edited again.
TEST_F(EditorViewTest, OneUndoTakesBackASizeGivenToAWordWhileEditing) {
  RibbonCombo* sizeBox = frame->ribbon()->combo(kCmdFontSize);
  ASSERT_NE(sizeBox, nullptr);
  for (const bool editedAgain : {false, true}) {
    SCOPED_TRACE(editedAgain ? "edited again" : "typed now");
    while (!page()->objects().empty()) page()->RemoveObject(page()->objects().back().get());
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, centre());
    QTest::keyClicks(view, "Small Big");
    if (editedAgain) {
      QTest::keyClick(view, Qt::Key_Escape);
      ASSERT_EQ(page()->objects().size(), 1u);
      QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, centre());
      // The double click leaves the caret where it hit, so End brings it behind the last
      // character, where the typed round has it too.
      QTest::keyClick(view, Qt::Key_End);
    }
    auto* text = dynamic_cast<CLMXObjectText*>(CLMXObjectText::editingObject());
    ASSERT_NE(text, nullptr);
    // The last character is part of "Big", the word that gets the new size, so its size alone
    // tells whether the change is in force. The cast relies on the object being a text.
    const auto lastSize = [](const CLMXObject& object) -> int32_t {
      return static_cast<const CLMXObjectText&>(object).characters().back().font.desc.pointSize;
    };
    const int32_t typedSize = lastSize(*text);
    // Three steps back from the end select exactly "Big".
    for (int i = 0; i < 3; ++i) QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_TRUE(text->hasSelection());
    QTest::mouseClick(sizeBox->lineEdit(), Qt::LeftButton);
    sizeBox->lineEdit()->selectAll();
    // The keys go to the focus widget because the combo box, not its line edit, holds the focus
    // after the click. Adding 20 to the size read above makes a real change whatever size a new
    // text starts with.
    QTest::keyClicks(QApplication::focusWidget(), QString::number(typedSize + 20));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(lastSize(*text), typedSize + 20);
    // A click on the page away from the text ends the editing.
    const RectI r = view->pageRect();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(r.l + 10, r.t + 10));
    ASSERT_EQ(CLMXObjectText::editingObject(), nullptr);

    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(page()->objects().size(), 1u) << "the text stays";
    EXPECT_EQ(lastSize(*page()->objects().front()), typedSize) << "the size is taken back";
    EXPECT_EQ(page()->objects().front()->GetName(), QStringLiteral("Small Big"));
  }
}

// A new text that was given a size and then emptied goes when the editing ends; Ctrl+Z brings it
// back as it was before it was emptied.
TEST_F(EditorViewTest, UndoBringsBackANewTextEmptiedAfterASizeChange) {
  RibbonCombo* sizeBox = frame->ribbon()->combo(kCmdFontSize);
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, centre());
  QTest::keyClicks(view, "Gone");
  // The caret is behind the last letter, so this selects the whole word and the size applies to
  // all of it.
  QTest::keyClick(view, Qt::Key_Home, Qt::ShiftModifier);
  QTest::mouseClick(sizeBox->lineEdit(), Qt::LeftButton);
  sizeBox->lineEdit()->selectAll();
  QTest::keyClicks(QApplication::focusWidget(), "90");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // With the word still selected the first press can take all four letters, so the others also try
  // Backspace on a text that is already empty.
  for (int i = 0; i < 4; ++i) QTest::keyClick(view, Qt::Key_Backspace);
  const RectI r = view->pageRect();
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(r.l + 10, r.t + 10));
  ASSERT_TRUE(page()->objects().empty()) << "an empty text goes";

  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(page()->objects().size(), 1u);
  const auto& text = static_cast<const CLMXObjectText&>(*page()->objects().front());
  EXPECT_EQ(text.GetName(), QStringLiteral("Gone"));
  // The size shows which state came back: 90 means that the undo returned to the moment before the
  // emptying and did not also take back the size change.
  const int32_t size = text.characters().front().font.desc.pointSize;
  EXPECT_EQ(size, 90) << "with the size it had";
}

TEST_F(EditorViewTest, TheSelectedRangeIsShownInvertedAndFollowsTheSelection) {
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, centre());
  CLMXObjectText* text = CLMXObjectText::editingObject();
  ASSERT_NE(text, nullptr);
  QTest::keyClicks(view, "Hello");
  const RectI page = view->pageRect();
  // Whether the view shows the page's pixel at (x, y) with its colour inverted.
  const auto inverted = [&](const QImage& shot, int x, int y) {
    // The XOR flips red, green and blue and keeps alpha: 0xFF102030 becomes 0xFFEFDFCF. The shot
    // counts from the view's corner and the page surface from the page's, hence the subtraction.
    return shot.pixel(x, y) == (view->pageSurface().pixel(x - page.l, y - page.t) ^ 0x00FFFFFFu);
  };
  // Shows the right edge of the frame, away from the caret at the selection's start.
  const auto framed = [&](const RectI& r) {
    // Selection rectangles are already in the view's coordinates. Their right edge is exclusive,
    // so the last framed column is r.r - 1; the second sample is the middle of the top edge.
    const QImage shot = view->grab().toImage();
    return inverted(shot, r.r - 1, (r.t + r.b) / 2) && inverted(shot, (r.l + r.r) / 2, r.t);
  };

  QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_EQ(text->selectionRects().size(), 1u);
  const RectI two = text->selectionRects()[0];
  EXPECT_TRUE(framed(two)) << "the two selected characters are framed";
  EXPECT_FALSE(inverted(view->grab().toImage(), (two.l + two.r) / 2, (two.t + two.b) / 2))
      << "only a frame, the characters stay readable";

  QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_EQ(text->selectionRects().size(), 1u);
  const RectI three = text->selectionRects()[0];
  // The selection grows to the left while its right end stays, so the old left edge now lies
  // inside the new frame. It would remain as a stray line if the view did not repaint there.
  EXPECT_LT(three.l, two.l);
  EXPECT_TRUE(framed(three)) << "the highlight follows the selection";
  EXPECT_FALSE(inverted(view->grab().toImage(), two.l, (two.t + two.b) / 2 + 3))
      << "the old frame's left edge is gone";

  QTest::keyClick(view, Qt::Key_Right);
  EXPECT_TRUE(text->selectionRects().empty());
  EXPECT_FALSE(framed(three)) << "no selection, no highlight";
}

// Paste while a text is edited: pages on the clipboard end the editing and go in as pages; text
// goes into the edited text.
TEST_F(EditorViewTest, PastingPagesWhileATextIsEditedStopsTheEditingAndPastesThePages) {
  CLMXObject* typed = typeText("One");
  ASSERT_NE(typed, nullptr);
  // With the focus on the page list, Copy takes the page itself and not the objects on it.
  frame->panes().SetPageListFocus(true, false);
  ASSERT_TRUE(frame->router().execute(kCmdCopy));
  // The bytes are kept in a copy of their own, since each round below replaces the clipboard's
  // content.
  const QByteArray pages = QGuiApplication::clipboard()->mimeData()->data(kPagesMimeType);
  ASSERT_FALSE(pages.isEmpty()) << "the page is on the clipboard";
  // The rows run on one project and their order counts: the first brings it to two pages, and the
  // second expects that count to stay.
  const struct {
    const char* name;
    bool pagesOnClipboard;
    bool stillEditing;
    int pageCount;
    QString text;
  } cases[] = {
      {"pages", true, false, 2, "One"},
      {"text", false, true, 2, "OneXY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = std::make_unique<QMimeData>();
    if (c.pagesOnClipboard)
      data->setData(kPagesMimeType, pages);
    else
      data->setText("XY");
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(data.release());
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, centre());
    ASSERT_NE(CLMXObjectText::editingObject(), nullptr);
    // Text is pasted at the caret, so it has to stand at the end for "One" to become "OneXY".
    QTest::keyClick(view, Qt::Key_End);
    ASSERT_TRUE(frame->router().execute(kCmdPaste));
    EXPECT_EQ(CLMXObjectText::editingObject() != nullptr, c.stillEditing);
    EXPECT_EQ(project()->pageCount(), c.pageCount);
    EXPECT_EQ(page()->objects().front()->GetName(), c.text) << "the current page's text";
    // Ends the editing that the text row leaves open; after the pages row there is none.
    page()->StopEditing();
  }
  QStringList texts;
  for (int i = 0; i < project()->pageCount(); ++i) texts << project()->GetPage(i)->objects().front()->GetName();
  // Sorted, because the test does not settle which of the two pages was current when the text was
  // pasted.
  texts.sort();
  EXPECT_EQ(texts, QStringList({"One", "OneXY"})) << "the pasted page, then the text pasted into one";
}

TEST_F(EditorViewTest, ArrowKeysNudgeTheSelectionOneOrTenPixels) {
  CLMXObject* text = typeText("Move");
  ASSERT_NE(text, nullptr);
  page()->SelectObject(text);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int dx, dy;
  } cases[] = {
      {Qt::Key_Right, Qt::NoModifier, 1, 0}, {Qt::Key_Right, Qt::ShiftModifier, 10, 0},
      {Qt::Key_Left, Qt::NoModifier, -1, 0}, {Qt::Key_Down, Qt::ShiftModifier, 0, 10},
      {Qt::Key_Up, Qt::NoModifier, 0, -1},
  };
  for (const auto& c : cases) {
    // Measured anew for each row, since the moves add up: after the first two rows the text is
    // already 11 pixels to the right.
    const RectI before = text->displayRect();
    QTest::keyClick(view, c.key, c.mods);
    const RectI after = text->displayRect();
    EXPECT_EQ(after.l - before.l, c.dx) << c.key;
    EXPECT_EQ(after.t - before.t, c.dy) << c.key;
  }
}

TEST_F(EditorViewTest, AfterTheRibbonTheArrowKeysStillNudgeTheSelection) {
  CLMXObject* text = typeText("Move");
  ASSERT_NE(text, nullptr);
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre());
  // The nudge moves the selection, so without a selected text the measured distance would be 0
  // even with the focus in the right place.
  ASSERT_EQ(page()->selection().size(), 1u);
  // Keys go where the keyboard sends them: to the focus widget.
  auto right = [&] {
    // The result is the distance moved: 1 when the key reached the view, 0 when a ribbon control
    // kept it for itself.
    const int before = text->displayRect().l;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    return text->displayRect().l - before;
  };
  RibbonBar* ribbon = frame->ribbon();

  // A click on a gallery, a list or a button leaves the keyboard with the view.
  GalleryView* palette = ribbon->gallery(kCmdPalette)->view();
  // An item view takes its mouse events on the viewport, and visualRect answers in the viewport's
  // coordinates.
  QTest::mouseClick(palette->viewport(), Qt::LeftButton, {}, palette->visualRect(3).center());
  EXPECT_EQ(right(), 1) << "after a palette colour";
  QTest::mouseClick(ribbon->control(57634), Qt::LeftButton);
  EXPECT_EQ(right(), 1) << "after a button";
  RibbonCombo* pageType = ribbon->combo(kCmdPageType);
  QTest::mouseClick(pageType, Qt::LeftButton);
  // The click opened the list. It is closed with nothing chosen, so the page type has to be the
  // same afterwards.
  pageType->hidePopup();
  EXPECT_EQ(right(), 1) << "after the page type list";
  EXPECT_EQ(page()->pageType(), kPageStill);

  // A field keeps the keys while the operator types; Enter or Esc ends the entry and hands the
  // keyboard back.
  RibbonEdit* edge = ribbon->edit(kCmdEdgeSize);
  QTest::mouseClick(edge, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), edge);
  edge->selectAll();
  QTest::keyClicks(QApplication::focusWidget(), "4");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // Enter does two things, and both are checked: the 4 arrives in the selection's attributes and
  // the next arrow key goes to the view.
  EXPECT_EQ(int32_t{frame->selectionAttributes().textParams.settings[stTextParams::kEdgeSize]}, 4);
  EXPECT_EQ(right(), 1) << "after Enter in a field";
  RibbonCombo* size = ribbon->combo(kCmdFontSize);
  QTest::mouseClick(size->lineEdit(), Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), size);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(right(), 1) << "after Esc in the size box";
}

TEST_F(EditorViewTest, PicturesBackgroundsAndAnimationsAreChosenWithAPreview) {
  QImage red(40, 20, QImage::Format_ARGB32);
  red.fill(0xFFFF0000u);
  const QString file = home.path("red.png");
  ASSERT_TRUE(red.save(file));
  for (const int command : {243, 240, 242, 245}) {
    bool preview = false;
    // The command runs its dialog modally and does not return until it is closed. The timer is
    // therefore set beforehand and fires inside the dialog's own event loop, where it inspects the
    // dialog and closes it.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << command;
      // The preview is recognised by its fixed size: minimum and maximum both equal the preview
      // size.
      for (QLabel* label : dialog->findChildren<QLabel*>())
        preview |= label->minimumSize() == kImagePreviewSize && label->maximumSize() == kImagePreviewSize;
      // One command goes through to the end and the other three are cancelled, so the page must
      // hold a single object afterwards.
      if (command != 243) return dialog->reject();
      dialog->selectFile(file);
      // QFileDialog::accept is protected, but as a slot it can be invoked by name.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    frame->router().execute(command);
    EXPECT_TRUE(preview) << command;
  }
  ASSERT_EQ(page()->objects().size(), 1u) << "the chosen picture";
  EXPECT_EQ(page()->objects().front()->GetType(), kObjectPicture);
}

TEST_F(EditorViewTest, DeleteRemovesTheSelectionOrWithThePageListFocusThePage) {
  CLMXObject* text = typeText("Gone");
  ASSERT_NE(text, nullptr);
  project()->InsertPage(0);
  ASSERT_EQ(project()->pageCount(), 2);
  project()->ExecuteCommand(CommandValue{int32_t{0}}, kCmdSelectPage);
  page()->SelectAll();
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_TRUE(page()->objects().empty());
  EXPECT_EQ(project()->pageCount(), 2);
  // The same key goes to the same widget as before; this focus alone turns Delete from the objects
  // to the page.
  frame->panes().SetPageListFocus(true, false);
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_EQ(project()->pageCount(), 1);
}

TEST_F(EditorViewTest, TheWheelScrollsThePageListWhileItHasTheFocus) {
  for (int i = 0; i < 12; ++i) project()->InsertPage(0);
  QScrollBar* bar = frame->panes().slideDlg()->scrollBar();
  ASSERT_GT(bar->maximum(), 0) << "thirteen pages overflow the Slide pane";
  auto wheel = [&](int delta) {
    // One notch of a wheel is 120, and a negative value turns it towards the user, down the list.
    // The event goes to the view and not to the Slide pane, so the bar moves only if the view
    // passes it on.
    QWheelEvent event(QPointF(centre()), view->mapToGlobal(QPointF(centre())), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
  };
  // A still page ignores the wheel; the page list does not move without its focus.
  wheel(-120);
  EXPECT_EQ(bar->value(), 0);
  frame->panes().SetPageListFocus(true, false);
  wheel(-120);
  EXPECT_GT(bar->value(), 0) << "down the list";
  const int down = bar->value();
  wheel(120);
  EXPECT_LT(bar->value(), down) << "and back up";
}

TEST_F(EditorViewTest, FindStopsTheEditAndClearsTheSelectionFirst) {
  CLMXObject* text = typeText("Sought");
  ASSERT_NE(text, nullptr);
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, centre());
  ASSERT_NE(CLMXObjectText::editingObject(), nullptr) << "editing the text again";
  bool shown = false;
  // Replaces the modal run, so no dialog opens and nothing waits for input. The checks run at the
  // moment the dialog would appear, which proves that the editing ended before it and not after.
  frame->dialogCommands().runModal = [&](QDialog&) {
    shown = true;
    EXPECT_EQ(CLMXObjectText::editingObject(), nullptr);
    EXPECT_FALSE(page()->HasSelection());
    return int(QDialog::Rejected);
  };
  ASSERT_TRUE(frame->router().execute(kCmdFind));
  EXPECT_TRUE(shown);
  EXPECT_EQ(page()->objects().size(), 1u) << "the text stays";
}

TEST_F(EditorViewTest, EscapeOrALostFocusCancelsADragAndChangesNothing) {
  CLMXObject* text = typeText("Drag");
  ASSERT_NE(text, nullptr);
  page()->SelectObject(text);
  const RectI start = text->displayRect();
  // The display rectangle counts from the page's corner, so the page's offset in the view is added
  // to hit the middle of the text.
  const QPoint inside(view->pageRect().l + (start.l + start.r) / 2,
                      view->pageRect().t + (start.t + start.b) / 2);
  const size_t undoSteps = project()->undoStore()->undoCount();
  // The first way presses Escape, the second takes the focus from the view in the middle of the
  // drag.
  for (int way = 0; way < 2; ++way) {
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseMove(view, inside + QPoint(80, 40));
    ASSERT_TRUE(page()->IsTracking()) << way;
    if (way == 0)
      QTest::keyClick(view, Qt::Key_Escape);
    else
      frame->setFocus();
    EXPECT_FALSE(page()->IsTracking()) << way;
    // The button is still down when the drag is cancelled, so a release follows. It must neither
    // move the text nor add an undo step.
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, inside + QPoint(80, 40));
    EXPECT_EQ(text->displayRect().l, start.l) << way;
    EXPECT_EQ(project()->undoStore()->undoCount(), undoSteps) << way;
    // The second way left the focus with the frame; the last drag needs it back in the view, as
    // losing it cancels a drag.
    view->setFocus();
  }
  // A drag that ends with the release moves the object, once.
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, inside);
  QTest::mouseMove(view, inside + QPoint(80, 40));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, inside + QPoint(80, 40));
  // The same path without a cancel does move the text, so the unchanged position above is due to
  // the cancel and not to a movement too short to count.
  EXPECT_NE(text->displayRect().l, start.l);
  EXPECT_EQ(project()->undoStore()->undoCount(), undoSteps + 1);
}

}  // namespace
}  // namespace orvella

namespace orvella {
namespace {

TEST_F(EditorViewTest, BlinkAndTypingToggleOnTheSelection) {
  CLMXObject* text = typeText("Blink");
  ASSERT_NE(text, nullptr);
  page()->SelectObject(text);
  CommandRouter& router = frame->router();
  for (const int id : {int{kCmdObjectBlink}, int{kCmdObjectTyping}}) {
    // Reads the object itself, so the checked state that the router reports is compared with what
    // the command really did.
    auto flag = [&] { return id == kCmdObjectBlink ? text->GetBlink() : text->GetTyping(); };
    ASSERT_TRUE(router.state(id).enabled) << id;
    EXPECT_FALSE(router.state(id).checked) << id;
    EXPECT_TRUE(router.execute(id));
    EXPECT_TRUE(flag()) << id;
    EXPECT_TRUE(router.state(id).checked) << id;
    EXPECT_TRUE(router.execute(id));
    EXPECT_FALSE(flag()) << id;
  }
  setMainFrameMode(kModeOutput);
  EXPECT_FALSE(router.state(kCmdObjectBlink).enabled) << "not while output runs";
  // The mode is global and would otherwise stay for the tests that follow.
  setMainFrameMode(kModeEdit);
}

// The entries of the Align Objects and Change Order popups are the view's: enabled in edit mode
// only, and carried out on the page's selection.
TEST_F(EditorViewTest, TheAlignAndOrderEntriesRunOnTheSelectionInEditModeOnly) {
  CLMXObject* left = typeText("A");
  ASSERT_NE(left, nullptr);
  // Moves the first text off the centre, or the double click for the second would edit it again
  // instead of making a new one.
  ASSERT_TRUE(left->ApplyCommand(left->displayRect().translated(-200, -100), kCmdSetDisplayRect));
  CLMXObject* right = typeText("B");
  ASSERT_NE(right, nullptr);
  // With equal left edges from the start, the check after Align Left would prove nothing.
  ASSERT_NE(left->displayRect().l, right->displayRect().l);
  std::vector<int> ids;
  for (const int popup : {int{kCmdAlignObjects}, int{kCmdChangeOrder}})
    for (const int id : popupEntries(popup)) ids.push_back(id);
  CommandRouter& router = frame->router();
  for (const int mode : {kModeEdit, kModePlay}) {
    setMainFrameMode(mode);
    // The same ids are asked in both modes, so an entry that ignored the mode would fail in one of
    // them.
    for (const int id : ids) EXPECT_EQ(router.state(id).enabled, mode == kModeEdit) << "id " << id << " mode " << mode;
  }
  setMainFrameMode(kModeEdit);

  page()->SelectAll();
  EXPECT_TRUE(router.execute(kCmdAlignLeft));
  EXPECT_EQ(right->displayRect().l, left->displayRect().l);
  page()->SelectObject(right);
  EXPECT_TRUE(router.execute(kCmdSendToBack));
  // The list runs from back to front. The second text, made last, stood at its end and has to come
  // first after Send to Back.
  EXPECT_EQ(page()->objects().front().get(), right);
}

TEST_F(EditorViewTest, TheContextMenuOfATextOffersSeparationAndRunsItsCommand) {
  CLMXObject* text = typeText("Ab");
  ASSERT_NE(text, nullptr);
  page()->SelectAll();
  QStringList captions;
  bool enabled = false;
  // The menu runs its own event loop while it is open, so the timer is set first and does its work
  // from inside that loop. Closing the menu at the end lets sendEvent below return.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) {
      captions << a->text();
      if (a->text() == caption(kCmdSeparateByCharacter)) {
        // Read before the trigger, because triggering a disabled action does nothing; this tells a
        // disabled entry from a command that failed.
        enabled = a->isEnabled();
        a->trigger();
      }
    }
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, centre(), view->mapToGlobal(centre()));
  QApplication::sendEvent(view, &event);
  EXPECT_TRUE(captions.contains(caption(kCmdSeparateByLine)));
  EXPECT_FALSE(captions.contains(caption(kCmdGroup))) << "one object: no Group";
  EXPECT_TRUE(enabled);
  // Separate by Character made a text of each character.
  EXPECT_EQ(page()->objects().size(), 2u);
}

}  // namespace
}  // namespace orvella

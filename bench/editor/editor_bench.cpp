// The editor as an operator feels it: a keystroke in a long title until the view is repainted,
// and a large project opened until its first page is shown. Nothing else edits pages this way, so
// these cases have no anchor: they report our time against the goals (16 ms and 1 s).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>

#include "app/application.h"
#include "app/editor_view.h"
#include "app/main_frame.h"
#include "app/message_bus.h"
#include "objects/text_edit_controller.h"
#include "objects/text_object.h"
#include "pixel/pixel.h"
#include "platform/prompter.h"
#include "project/document.h"
#include "project/page_manager.h"
#include "project/project_files.h"
#include "project/settings_files.h"
#include "tests/support/temp_home.h"
#include "tests/support/title_effects.h"

namespace {

using namespace orvella;

// One program with windows for every case: a fresh home, the main frame without a board.
struct Editor {
  Editor() {
    InitFileServices();
    frame = std::make_unique<CMainFrame>(app, nullptr);
    frame->Create();
    app.m_bStartupDone = 1;
    stAttribute& defaults = frame->defaultAttributes();
    defaults.layerSet = test::titleLayers();
    defaults.textParams = test::titleEffects();
    defaults.font.desc.pointSize = 72;
    frame->resize(1960, 1200);
    frame->show();
  }
  ~Editor() {
    frame.reset();
  }

  QString newProjectFolder(const QString& name) {
    QString path = home.path(name);
    QDir().mkpath(path);
    CreateProjectFiles(&path, 1920, 1080);
    return path;
  }

  test::TempHome home;
  HeadlessPrompter quiet;
  MessageBus bus;
  CLumatixApp app;
  std::unique_ptr<CMainFrame> frame;
};

Editor& editor() {
  static Editor* e = new Editor();  // lives to the end of the run, as the program's frame does
  return *e;
}

void typeInto(CLumatixView* view, const QString& text) {
  for (QChar c : text) {
    const int key = c == u'\b' ? int{Qt::Key_Backspace} : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(view, &press);
  }
}

void keystroke_to_repaint_200_chars_72pt(benchmark::State& state) {
  Editor& e = editor();
  static const QString project = e.newProjectFolder("typing");
  e.frame->documents().OpenDocument(project);
  CLumatixView* view = e.frame->documents().GetActiveView();
  CPageManager* page = e.frame->GetCurrentPage();
  const RectI r = view->pageRect();
  page->InsertTextAt(r.l + 40, r.t + 300);
  QString text;
  for (int i = 0; i < 200; ++i) text += (i % 40 == 39) ? QChar(u' ') : QChar(u"가나다라마바사아자차Title"[i % 14]);
  typeInto(view, text);
  view->repaint();
  int n = 0;
  for (auto _ : state) {
    // One character in, then one out, so the text keeps its length.
    typeInto(view, (n++ % 2) ? QStringLiteral("\b") : QStringLiteral("가"));
    view->repaint();
  }
  // The characters the edited text held, so the figure says what it measured.
  if (CLMXObjectText* edited = CLMXObjectText::editingObject())
    state.counters["chars"] = static_cast<double>(edited->GetName().size());
  page->StopEditing();
  e.frame->documents().CloseActiveDocument();
}
BENCHMARK(keystroke_to_repaint_200_chars_72pt)->Unit(benchmark::kMillisecond);

void open_200_page_project_to_first_page(benchmark::State& state) {
  Editor& e = editor();
  static const QString project = [&] {
    const QString path = e.newProjectFolder("two-hundred");
    e.frame->documents().OpenDocument(path);
    CProjectManager* p = e.frame->GetActiveProject();
    for (int i = 1; i < 200; ++i) p->InsertPage(p->pageCount() - 1);
    e.frame->documents().GetActiveDoc()->Save();
    e.frame->documents().CloseActiveDocument();
    return path;
  }();
  for (auto _ : state) {
    e.frame->documents().OpenDocument(project);
    e.frame->documents().GetActiveView()->repaint();
    state.PauseTiming();
    e.frame->documents().CloseActiveDocument();
    state.ResumeTiming();
  }
}
BENCHMARK(open_200_page_project_to_first_page)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  SelectCpuVariant();
  QApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

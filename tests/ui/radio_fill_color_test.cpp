/*
 * Checks the button that previews a layer's fill and reports clicks on it, together with the
 * texture cache behind it. The tests build a layer, pass it to SetFill and read pixels from
 * preview(), or from a grab of the widget where the frames matter. Picture fills go through a
 * FillTextureCache that buttons can share, and its decodeCount() tells a fresh decode from a
 * reused preview. A click reaches the main frame as a selection, while a double click also sends a
 * Qt signal asking for the editor.
 */
#include "ui/radio_fill_color.h"

#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "render/layer_brush.h"
#include "tests/ui/widget_input.h"
#include "ui/fill_texture_cache.h"
#include "ui/main_frame_calls.h"

namespace orvella {
namespace {

// Clears the whole struct first, so fields that are not set here read as zero. The gradient and
// picture builders start from this one and rely on that.
stLayer solid(uint32_t argb) {
  stLayer layer;
  std::memset(&layer, 0, sizeof layer);
  layer.fillType = kBrushSolid;
  layer.color = argb;
  return layer;
}

// Spreads the stops evenly from 0 to 1: three colours would stand at 0, 0.5 and 1. It needs at
// least two colours, as a single one would divide zero by zero, and no more than the layer's stop
// arrays hold.
stLayer gradient(std::vector<uint32_t> colors, int kind, int angle = 0) {
  stLayer layer = solid(0);
  layer.fillType = kBrushGradient;
  layer.gradientKind = kind;
  layer.gradientAngle = static_cast<int16_t>(angle);
  layer.stopCount = static_cast<int16_t>(colors.size());
  for (size_t i = 0; i < colors.size(); ++i) {
    layer.stopColors[i] = colors[i];
    layer.stopPositions[i] = static_cast<float>(i) / static_cast<float>(colors.size() - 1);
  }
  return layer;
}

// The file need not exist; only storing the path has to succeed. The green left in the colour
// field would show up if a button used it in place of the picture.
stLayer picture(const QString& path) {
  stLayer layer = solid(0xFF00FF00);
  layer.fillType = kBrushTexture;
  EXPECT_TRUE(setTexturePath(layer, path));
  return layer;
}

uint32_t at(const QImage& image, int x, int y) { return image.pixel(x, y); }

TEST(LayerButton, LabelColourIsBlackOrTheInverseByDistance) {
  struct Case {
    const char* name;
    stLayer layer;
    uint32_t want;  // COLORREF
  };
  // The distance in the names lies between a colour and its own inverse. Grey 99 has the inverse
  // 156, and 57 times the square root of 3 is 98.7, which gives black; grey 98 against 157 gives
  // 102.2 and so the inverse, 0x9D9D9D. Red's inverse is cyan, 0xFFFF00 with red in the low byte.
  const Case cases[] = {
      {"grey", solid(0xFF808080), 0x000000},
      {"black", solid(0xFF000000), 0xFFFFFF},
      {"red shows cyan", solid(0xFFFF0000), 0xFFFF00},
      {"99: distance 98.7", solid(0xFF636363), 0x000000},
      {"98: distance 102.2", solid(0xFF626262), 0x9D9D9D},
      {"alpha plays no part", solid(0x00000000), 0xFFFFFF},
      {"gradient: its first colour", gradient({0xFF808080, 0xFF000000}, 0), 0x000000},
      {"gradient starting black", gradient({0xFF000000, 0xFF808080}, 0), 0xFFFFFF},
      {"picture", picture(QStringLiteral("/nowhere.png")), 0x000000},
  };
  for (const Case& c : cases) EXPECT_EQ(CRadioFillColor::LabelColorFor(c.layer), c.want) << c.name;
}

TEST(LayerButton, PreviewsSolidAndGradientFillsOpaque) {
  CRadioFillColor button;
  stLayer layer = solid(0x40123456);
  button.SetFill(&layer);
  EXPECT_EQ(at(button.preview(), 0, 0), 0xFF123456u);
  EXPECT_EQ(at(button.preview(), 49, 19), 0xFF123456u);

  // Linear at 0 degrees runs left to right; at 90 top to bottom.
  layer = gradient({0x80FF0000, 0x800000FF}, 0, 0);
  button.SetFill(&layer);
  EXPECT_EQ(qAlpha(at(button.preview(), 0, 10)), 255);
  // The bounds leave some room because a pixel's centre lies slightly inside the ramp, not exactly
  // on the stop.
  EXPECT_GT(qRed(at(button.preview(), 0, 10)), 240);
  EXPECT_GT(qBlue(at(button.preview(), 49, 10)), 240);
  layer = gradient({0xFFFF0000, 0xFF0000FF}, 0, 90);
  button.SetFill(&layer);
  EXPECT_EQ(at(button.preview(), 0, 0), at(button.preview(), 49, 0)) << "rows are even";
  EXPECT_GT(qRed(at(button.preview(), 25, 0)), qRed(at(button.preview(), 25, 19)));

  // Path: the first stop on the outline, the last at the centre.
  layer = gradient({0xFFFF0000, 0xFF0000FF}, 1);
  button.SetFill(&layer);
  const QRgb edge = at(button.preview(), 0, 10);
  const QRgb centre = at(button.preview(), 25, 10);
  EXPECT_GT(qRed(edge), 200);
  EXPECT_GT(qBlue(centre), 200);
  EXPECT_EQ(qAlpha(centre), 255);
}

// Each test gets a new temporary directory and a new cache, so decode counts start afresh and no
// file carries over.
class TextureFiles : public ::testing::Test {
 protected:
  QString writePng(const QString& name, QColor colour, QSize size = QSize(100, 40)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }
  QTemporaryDir dir;
  FillTextureCache cache;
};

TEST_F(TextureFiles, AnythingButARegularImageFileShowsTheHatch) {
  const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
  // Opening a pipe for reading normally waits for a writer, so code that did not check the file
  // type first would hang here.
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  QFile text(dir.filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
  QFile broken(dir.filePath(QStringLiteral("broken.png")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The data starts with the PNG signature, so the file looks right by name and first bytes and
  // fails only when decoded.
  broken.write("\x89PNG\r\n\x1a\n garbage");
  broken.close();
  const QString picturePath = writePng(QStringLiteral("green.png"), Qt::green);
  const QString wrongExtension = dir.filePath(QStringLiteral("green.dat"));
  // A valid PNG under another extension: its name alone must lead to the hatch.
  ASSERT_TRUE(QFile::copy(picturePath, wrongExtension));

  for (const QString& path : {dir.filePath(QStringLiteral("missing.png")), fifo, text.fileName(),
                              dir.filePath(QStringLiteral("folder.png")), broken.fileName(), wrongExtension,
                              QString()}) {
    CRadioFillColor button;
    button.setTextureCache(&cache);
    const stLayer layer = picture(path);
    button.SetFill(&layer);
    // The dotted diamond: a dot at the tile's corner, background beside it.
    EXPECT_EQ(at(button.preview(), 0, 0), 0xFF2C99FFu) << path.toStdString();
    EXPECT_EQ(at(button.preview(), 1, 0), 0xFFFFFFFFu) << path.toStdString();
    EXPECT_EQ(at(button.preview(), 10, 2), 0xFF2C99FFu) << path.toStdString();
  }
}

TEST_F(TextureFiles, APictureIsDecodedOnceUntilItsFileChanges) {
  const QString path = writePng(QStringLiteral("texture.png"), QColor(0, 0, 255), QSize(400, 160));
  CRadioFillColor fill;
  CRadioFillColor edge;
  fill.setTextureCache(&cache);
  edge.setTextureCache(&cache);
  const stLayer layer = picture(path);
  fill.SetFill(&layer);
  EXPECT_EQ(at(fill.preview(), 25, 10), 0xFF0000FFu);
  EXPECT_EQ(cache.decodeCount(), 1);
  fill.SetFill(&layer);
  edge.SetFill(&layer);
  EXPECT_EQ(cache.decodeCount(), 1) << "the second button and the second call use the preview";
  EXPECT_EQ(at(edge.preview(), 25, 10), 0xFF0000FFu);

  // A new picture under the same name (another size) is read again.
  writePng(QStringLiteral("texture.png"), QColor(255, 0, 0), QSize(300, 100));
  fill.SetFill(&layer);
  EXPECT_EQ(cache.decodeCount(), 2);
  EXPECT_EQ(at(fill.preview(), 25, 10), 0xFFFF0000u);

  // A file that does not decode is not tried again on every call.
  QFile broken(dir.filePath(QStringLiteral("broken.png")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("\x89PNG\r\n\x1a\n garbage");
  broken.close();
  const stLayer bad = picture(broken.fileName());
  fill.SetFill(&bad);
  fill.SetFill(&bad);
  // The two calls add one to the earlier count of 2: the failed decode is counted once and then
  // remembered.
  EXPECT_EQ(cache.decodeCount(), 3);
}

// The four buttons' pictures decoded side by side beforehand: each once, the same previews as one
// by one, and the buttons set afterwards decode nothing.
TEST_F(TextureFiles, PreparedTexturesAreDecodedOnceTogether) {
  const QColor colours[] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 255, 0)};
  stLayer layers[4];
  for (int i = 0; i < 3; ++i) layers[i] = picture(writePng(QStringLiteral("t%1.png").arg(i), colours[i], QSize(400, 160)));
  layers[3] = picture(dir.filePath(QStringLiteral("missing.png")));
  // This layer keeps a texture path but has a solid fill, so preparation must go by the fill type
  // and decode only the other three.
  layers[3].fillType = kBrushSolid;
  CRadioFillColor::PrepareTextures(layers, 4, &cache);
  EXPECT_EQ(cache.decodeCount(), 3);
  CRadioFillColor::PrepareTextures(layers, 4, &cache);
  for (int i = 0; i < 3; ++i) {
    CRadioFillColor button;
    button.setTextureCache(&cache);
    button.SetFill(&layers[i]);
    EXPECT_EQ(at(button.preview(), 25, 10), colours[i].rgba()) << i;
  }
  EXPECT_EQ(cache.decodeCount(), 3);
}

// Keeps the ids of selected layers in order; the other calls are empty because these tests do not
// look at them.
struct RecordingFrame : MainFrameCalls {
  void SelectLayerButton(int32_t id) override { selected.push_back(id); }
  void ShowEffectTab(int32_t) override {}
  void OnPlayMode() override {}
  std::vector<int> selected;
};

TEST(LayerButton, ClickSelectsTheLayerAndDoubleClickAsksForTheEditor) {
  // Declared before the button so that it outlives the button, which calls it through a plain
  // pointer.
  RecordingFrame frame;
  CRadioFillColor button;
  button.setMainFrameCalls(&frame);
  std::vector<int> edits;
  QObject::connect(&button, &CRadioFillColor::layerEditRequested, [&](int id) { edits.push_back(id); });

  test::click(&button, QPoint(25, 10));
  EXPECT_TRUE(frame.selected.empty()) << "no layer before SetLayer";
  button.SetLayer(262);
  EXPECT_EQ(button.label(), QStringLiteral("O"));
  test::click(&button, QPoint(25, 10));
  EXPECT_EQ(frame.selected, std::vector<int>{262});
  frame.selected.clear();
  test::doubleClick(&button, QPoint(25, 10));
  EXPECT_EQ(frame.selected, std::vector<int>{262}) << "the first click of the two";
  EXPECT_EQ(edits, std::vector<int>{262});

  const char* const labels[] = {"F", "E", "O", "S"};
  for (int id = 260; id <= 263; ++id) {
    button.SetLayer(id);
    EXPECT_EQ(button.label(), QString::fromLatin1(labels[id - 260]));
  }
}

TEST(LayerButton, FramesShowTheSelection) {
  CRadioFillColor button;
  button.SetLayer(260);
  stLayer layer = solid(0xFF808080);
  button.SetFill(&layer);
  // Grabs the whole widget, since the frames lie around the fill. Unselected, a black and a white
  // line come before the fill at (2, 2); selection puts a blue line outside them, which moves the
  // fill to (3, 3).
  QImage shot = button.grab().toImage();
  EXPECT_EQ(at(shot, 0, 0) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(at(shot, 1, 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(at(shot, 2, 2) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(at(shot, 49, 19) & 0xFFFFFF, 0x000000u);
  button.SetSelected(true);
  shot = button.grab().toImage();
  EXPECT_EQ(at(shot, 0, 0) & 0xFFFFFF, 0x0000FFu) << "blue";
  EXPECT_EQ(at(shot, 1, 1) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(at(shot, 2, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(at(shot, 3, 3) & 0xFFFFFF, 0x808080u);
}

}  // namespace
}  // namespace orvella

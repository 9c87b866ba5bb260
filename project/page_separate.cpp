// Separating a text into one text per line or per character, each piece standing where it stood.

#include <vector>

#include <QPointF>

#include "objects/text_object.h"
#include "platform/byte_reader.h"
#include "project/page_manager.h"
#include "render/render_math.h"
#include "render/text_layout.h"

using orvella::RectI;

namespace {

constexpr char16_t kCarriageReturn = 0x0D;
constexpr char16_t kSpace = 0x20;

char16_t codeOf(const stCharAttr& c) { return static_cast<char16_t>(c.code & 0xFFFF); }

// A run of the source's characters that becomes one piece.
struct Piece {
  int32_t first = 0;
  std::vector<stCharAttr> chars;
};

std::vector<Piece> piecesOf(const std::vector<stCharAttr>& chars, bool byCharacter) {
  std::vector<Piece> pieces;
  if (byCharacter) {
    for (size_t i = 0; i < chars.size(); ++i) {
      const char16_t code = codeOf(chars[i]);
      if (code != kCarriageReturn && code != kSpace)
        pieces.push_back({static_cast<int32_t>(i), {chars[i]}});
    }
    return pieces;
  }
  Piece line;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (codeOf(chars[i]) != kCarriageReturn) {
      if (line.chars.empty()) line.first = static_cast<int32_t>(i);
      line.chars.push_back(chars[i]);
    }
    if (codeOf(chars[i]) == kCarriageReturn || i + 1 == chars.size()) {
      if (!line.chars.empty()) pieces.push_back(std::move(line));
      line = Piece{};
    }
  }
  return pieces;
}

}  // namespace

int CPageManager::separate(int32_t command) {
  CLMXObject* first = selection_.empty() ? nullptr : selection_.front();
  auto* source = first && first->GetType() == orvella::kObjectText
                     ? dynamic_cast<CLMXObjectText*>(first)
                     : nullptr;
  if (!source) return 0;
  const bool byCharacter = command == orvella::kCmdSeparateByCharacter;
  if (source->IsEditing()) {
    // A blank text has nothing to separate: it goes as any blank text does.
    if (source->StopEditing() == orvella::EditStop::Remove) {
      RemoveObject(source);
      RedrawPageArea();
      return CompleteChange();
    }
  }
  const std::vector<stCharAttr>& chars = source->characters();
  int32_t lineCount = 1;
  for (const stCharAttr& c : chars)
    if (codeOf(c) == kCarriageReturn) ++lineCount;
  if (byCharacter ? chars.size() <= 1 : lineCount <= 1) return 0;

  orvella::ByteWriter record;
  source->WriteBuffer(record);
  // Where every character stands, in logical pixels.
  std::vector<QPointF> positions;
  std::vector<orvella::TextLine> lines;
  RectI bounds;
  const QPointF anchor = source->anchor();
  LayoutTextLines(&positions, &lines, static_cast<float>(anchor.x()),
                  static_cast<float>(anchor.y()), &bounds, chars, 1.0f, 1.0f);
  if (positions.size() < chars.size()) return 0;

  const float scale = zoom() / 100.0f;
  for (Piece& piece : piecesOf(chars, byCharacter)) {
    auto made = std::make_unique<CLMXObjectText>(this);
    orvella::ByteReader in(record.data());
    if (!made->ReadBuffer(in, false)) continue;
    // The piece keeps the source's anchor and is then moved to where its characters stood.
    made->CopyCharacters(piece.chars);
    made->SetPage(this);
    if (made->Prepare() == orvella::ObjectOutcome::Remove) continue;
    // Laid out alone from the same anchor, the piece's first character lands elsewhere than in
    // the source (another line, another line height): the difference is the move.
    std::vector<QPointF> alone;
    std::vector<orvella::TextLine> aloneLines;
    RectI aloneBounds;
    LayoutTextLines(&alone, &aloneLines, static_cast<float>(anchor.x()),
                    static_cast<float>(anchor.y()), &aloneBounds, piece.chars, 1.0f, 1.0f);
    if (alone.empty()) continue;
    const QPointF at = positions[static_cast<size_t>(piece.first)] - alone.front();
    made->moveBy(RoundToInt(static_cast<float>(at.x()) * scale),
                 RoundToInt(static_cast<float>(at.y()) * scale));
    CLMXObject* added = AddObject(std::move(made));
    selection_.push_back(added);
  }
  RemoveObject(source);
  Render();
  DrawHandles();
  InvalidatePageArea();
  SyncLastInserted();
  return CompleteChange();
}

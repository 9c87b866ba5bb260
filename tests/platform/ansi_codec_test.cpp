/*
 * Checks the choice of an ANSI code page from a language number and the conversion between that
 * page's bytes and QString, in both directions and with input that has no exact counterpart.
 */
#include "platform/ansi_codec.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(AnsiCodec, CodePageFollowsLanguage) {
  EXPECT_EQ(ansiCodePageForLanguage(0x12), AnsiCodePage::Cp949);
  EXPECT_EQ(ansiCodePageForLanguage(0x04), AnsiCodePage::Cp936);
  EXPECT_EQ(ansiCodePageForLanguage(0x09), AnsiCodePage::Cp1252);
  EXPECT_EQ(ansiCodePageForLanguage(0x07), AnsiCodePage::Cp1252);
}

TEST(AnsiCodec, RoundTripsEachCodePage) {
  struct Case { AnsiCodePage cp; QString text; QByteArray bytes; };
  // Cp1252 uses one byte per character, even for the euro sign, while each Korean or Chinese
  // character here takes two.
  const Case cases[] = {
      {AnsiCodePage::Cp1252, QString::fromUtf8("Caf\u00e9 \u20ac"), QByteArray("Caf\xE9 \x80")},
      {AnsiCodePage::Cp949, QString::fromUtf8("\uD55C\uAE00"), QByteArray("\xC7\xD1\xB1\xDB")},
      {AnsiCodePage::Cp936, QString::fromUtf8("\u4E2D\u6587"), QByteArray("\xD6\xD0\xCE\xC4")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeAnsi(c.bytes, c.cp), c.text);
    EXPECT_EQ(encodeAnsi(c.text, c.cp), c.bytes);
  }
}

TEST(AnsiCodec, BadBytesAndUnmappableCharactersAreReplaced) {
  // A lead byte cut off at the end of the input.
  EXPECT_EQ(decodeAnsi(QByteArray("A\xC7"), AnsiCodePage::Cp949), QString::fromUtf8("A\uFFFD"));
  // Encoding replaces one unmappable character with one question mark, while decoding uses U+FFFD.
  EXPECT_EQ(encodeAnsi(QString::fromUtf8("a\uD55Cb"), AnsiCodePage::Cp1252), QByteArray("a?b"));
  EXPECT_TRUE(decodeAnsi(QByteArray(), AnsiCodePage::Cp1252).isEmpty());
}

}  // namespace
}  // namespace orvella

/*
 * Reads, edits and writes settings files of sections and key=value lines while leaving untouched
 * lines as they were. A file is split into lines that hold their decoded text, their own line
 * break and, for 8-bit encodings, their original bytes. Lookups classify the lines anew on each
 * call, so no index has to be kept in step with edits. Saving prefers the original bytes and
 * encodes only lines that were changed or added, unless the whole file has to move to UTF-8.
 */
#include "platform/profile.h"

#include <QStringDecoder>

#include "platform/ansi_codec.h"
#include "platform/files.h"

namespace orvella {

namespace {

// A stray CR (a line break cut in half, or one the next write completes) counts as a blank.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; }

QStringView trimBlanks(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.sliced(b, e - b);
}

// Folds A to Z only, so names that differ in the case of an accented letter do not match.
char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Windows matches section and key names without regard to case.
bool sameName(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode())) return false;
  return true;
}

bool isAscii(QByteArrayView b) {
  for (char c : b)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

struct Parsed {
  enum Kind { Other, Section, Entry } kind = Other;
  QStringView name;  // section name or key
  QStringView value;
};

// The returned views point into `text`, so they must not outlive it or a change to it. "[ Main ]
// x" is the section "Main", "[Main" without a bracket is Other, and "a = b=c" is key "a" with
// value "b=c", because only the first '=' splits.
Parsed classify(QStringView text) {
  QStringView t = trimBlanks(text);
  if (t.startsWith(u'[')) {
    qsizetype close = t.indexOf(u']');
    if (close < 0) return {};
    return {Parsed::Section, trimBlanks(t.sliced(1, close - 1)), {}};
  }
  if (t.startsWith(u';')) return {};
  qsizetype eq = t.indexOf(u'=');
  QStringView key = trimBlanks(t.left(eq));
  if (eq < 0 || key.isEmpty()) return {};
  return {Parsed::Entry, key, trimBlanks(t.sliced(eq + 1))};
}

bool holdsLineBreakOrNul(QStringView s) {
  for (QChar c : s)
    if (c == u'\r' || c == u'\n' || c == u'\0') return true;
  return false;
}

// A name with outer blanks is refused because classify trims names: it would be written but never
// found again.
bool validName(QStringView s) {
  return !s.isEmpty() && trimBlanks(s).size() == s.size() && !holdsLineBreakOrNul(s);
}

enum class Eol { None, Lf, CrLf };

QString eolText(Eol e) {
  switch (e) {
    case Eol::CrLf: return QStringLiteral("\r\n");
    case Eol::Lf: return QStringLiteral("\n");
    case Eol::None: break;
  }
  return {};
}

// Calls onLine(content, eol) for each line of `all` (a QByteArrayView or a QStringView).
template <typename View, typename OnLine>
void splitLines(View all, OnLine onLine) {
  // "a\r\nb" gives ("a", CrLf) and ("b", None). Text that ends in a line break gives no extra
  // empty line, and empty input gives no lines, so joining contents and breaks restores the input.
  qsizetype start = 0;
  while (start < all.size()) {
    qsizetype lf = all.indexOf(u'\n', start);
    if (lf < 0) {
      onLine(all.sliced(start), Eol::None);
      return;
    }
    bool cr = lf > start && all[lf - 1] == u'\r';
    onLine(all.sliced(start, lf - start - (cr ? 1 : 0)), cr ? Eol::CrLf : Eol::Lf);
    start = lf + 1;
  }
}

QString decodeUtf8(QByteArrayView b) {
  // Keeps a U+FEFF inside the file instead of dropping it as a byte-order mark.
  QStringDecoder d(QStringDecoder::Utf8,
                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return d.decode(b);
}

QString decodeLine(QByteArrayView b, ProfileEncoding encoding) {
  // ASCII bytes mean the same in either encoding, so such lines skip the decoders.
  if (isAscii(b)) return QString::fromLatin1(b);
  return encoding == ProfileEncoding::Ansi ? decodeAnsi(b) : decodeUtf8(b);
}

const char kUtf8Bom[] = "\xEF\xBB\xBF";

}  // namespace

ProfileFile ProfileFile::parse(QByteArrayView bytes) {
  ProfileFile f;
  if (bytes.startsWith("\xFF\xFE")) {
    f.encoding_ = ProfileEncoding::Utf16LeBom;
    QByteArrayView body = bytes.sliced(2);
    // An odd last byte is not a character; it is dropped.
    QString all(body.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < all.size(); ++i)
      all[i] = QChar(static_cast<char16_t>(static_cast<uint8_t>(body[2 * i]) |
                                           (static_cast<uint8_t>(body[2 * i + 1]) << 8)));
    splitLines(QStringView(all), [&](QStringView text, Eol eol) {
      f.lines_.push_back({text.toString(), eolText(eol), std::nullopt});
    });
  } else {
    QByteArrayView body = bytes;
    if (bytes.startsWith(kUtf8Bom)) {
      f.encoding_ = ProfileEncoding::Utf8Bom;
      body = bytes.sliced(3);
    } else {
      // Bytes that are not valid UTF-8 are taken as ANSI. A pure ASCII file counts as UTF-8, so a
      // non-ASCII value added later is written as UTF-8.
      f.encoding_ = body.isValidUtf8() ? ProfileEncoding::Utf8 : ProfileEncoding::Ansi;
    }
    splitLines(body, [&](QByteArrayView raw, Eol eol) {
      // The raw bytes let an unedited line be written back exactly, even where decoding and
      // encoding again would change it.
      f.lines_.push_back({decodeLine(raw, f.encoding_), eolText(eol), raw.toByteArray()});
    });
  }
  // The first line break found becomes the one for added lines; a file without a break keeps
  // newline_'s initial value.
  for (const Line& l : f.lines_) {
    if (!l.eol.isEmpty()) {
      f.newline_ = l.eol;
      break;
    }
  }
  return f;
}

// Missing is kept apart from Failed so that a writer can start a new file without replacing one it
// could not read. `out` is reset first, so it holds no old lines in either case.
ProfileFile::Load ProfileFile::load(const QString& path, ProfileFile* out, QString* error) {
  *out = ProfileFile();
  if (!FileExists(path)) return Load::Missing;
  QByteArray bytes;
  if (!readWholeFile(path, &bytes, kMaxProfileFileBytes, error)) return Load::Failed;
  *out = parse(bytes);
  return Load::Ok;
}

// The first section of that name wins; later ones with the same name are not searched.
qsizetype ProfileFile::findSection(QStringView section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    Parsed p = classify(lines_[i].text);
    if (p.kind == Parsed::Section && sameName(p.name, section)) return static_cast<qsizetype>(i);
  }
  return -1;
}

// One past the section's last line: the index of the next header, or the line count for the last
// section.
qsizetype ProfileFile::sectionEnd(qsizetype header) const {
  qsizetype n = static_cast<qsizetype>(lines_.size());
  for (qsizetype i = header + 1; i < n; ++i)
    if (classify(lines_[i].text).kind == Parsed::Section) return i;
  return n;
}

qsizetype ProfileFile::findKey(qsizetype header, QStringView key) const {
  qsizetype end = sectionEnd(header);
  for (qsizetype i = header + 1; i < end; ++i) {
    Parsed p = classify(lines_[i].text);
    if (p.kind == Parsed::Entry && sameName(p.name, key)) return i;
  }
  return -1;
}

void ProfileFile::endLine(Line& line) const {
  if (!line.eol.isEmpty()) return;
  // A last line that ends in CR lost only its LF.
  if (line.text.endsWith(u'\r')) {
    // The CR moves from the content into the line break. Text and raw must both lose it, or the
    // line would be written with "\r\r\n".
    line.text.chop(1);
    if (line.raw) line.raw->chop(1);
    line.eol = QStringLiteral("\r\n");
    return;
  }
  line.eol = newline_;
}

// A key with nothing after its '=' gives an empty string; nullopt means that the section or the
// key was not found.
std::optional<QString> ProfileFile::value(QStringView section, QStringView key) const {
  qsizetype header = findSection(section);
  if (header < 0) return std::nullopt;
  qsizetype at = findKey(header, key);
  if (at < 0) return std::nullopt;
  return classify(lines_[at].text).value.toString();
}

bool ProfileFile::setValue(QStringView section, QStringView key, QStringView value) {
  // These checks refuse what classify would read back differently: section "a]b" would come back
  // as "a", a key with '=' would split too early, and a leading '[' or ';' would make the entry a
  // header or a comment. Outer blanks in a value are accepted but trimmed on reading.
  if (!validName(section) || section.contains(u']')) return false;
  if (!validName(key) || key.contains(u'=') || key.startsWith(u'[') || key.startsWith(u';'))
    return false;
  if (holdsLineBreakOrNul(value)) return false;

  qsizetype header = findSection(section);
  if (header < 0) {
    // Without a break on the last line, the new header would be joined to it.
    if (!lines_.empty()) endLine(lines_.back());
    lines_.push_back({u'[' + section.toString() + u']', newline_, std::nullopt});
    lines_.push_back({key.toString() + u'=' + value.toString(), newline_, std::nullopt});
    return true;
  }
  qsizetype at = findKey(header, key);
  if (at >= 0) {
    Line& line = lines_[at];
    // Keeps the key as the file spells it.
    line.text = classify(line.text).name.toString() + u'=' + value.toString();
    // The old bytes must go, since saving prefers raw to text and would write the previous value.
    line.raw.reset();
    return true;
  }
  // After the section's last key, so comments and blank lines before the next section stay there.
  qsizetype after = header;
  // With the header at 0, entries at 1 and 2, a blank at 3 and the next header at 4, `after` is 2
  // and the new line goes in at 3. A section without entries gets it right below its header.
  for (qsizetype i = header + 1, end = sectionEnd(header); i < end; ++i)
    if (classify(lines_[i].text).kind == Parsed::Entry) after = i;
  endLine(lines_[after]);
  lines_.insert(lines_.begin() + after + 1,
                {key.toString() + u'=' + value.toString(), newline_, std::nullopt});
  return true;
}

QByteArray ProfileFile::serialize8Bit(bool forceUtf8, bool* ansiLossy) const {
  const bool ansi = encoding_ == ProfileEncoding::Ansi && !forceUtf8;
  QByteArray out;
  if (encoding_ == ProfileEncoding::Utf8Bom) out.append(kUtf8Bom);
  for (const Line& l : lines_) {
    if (l.raw && !forceUtf8) {
      out.append(*l.raw);
    } else if (ansi) {
      QByteArray bytes = encodeAnsi(l.text);
      // Decoding the bytes again shows whether a character was lost. The flag is only ever set to
      // true, so the caller starts it at false.
      if (ansiLossy && decodeAnsi(bytes) != l.text) *ansiLossy = true;
      out.append(bytes);
    } else {
      out.append(l.text.toUtf8());
    }
    out.append(l.eol.toLatin1());
  }
  return out;
}

QByteArray ProfileFile::serialize() const {
  if (encoding_ == ProfileEncoding::Utf16LeBom) {
    QByteArray out("\xFF\xFE");
    for (const Line& l : lines_) {
      for (QStringView part : {QStringView(l.text), QStringView(l.eol)}) {
        for (QChar c : part) {
          out.append(static_cast<char>(c.unicode() & 0xFF));
          out.append(static_cast<char>(c.unicode() >> 8));
        }
      }
    }
    return out;
  }
  // An ANSI file becomes UTF-8 when a new text does not fit the code page or the result would be
  // detected as UTF-8 next time. In code page 1252, "Ã©" is the bytes C3 A9, which parse would
  // read as "é". The second pass ignores raw, so that all lines end up in one encoding.
  bool lossy = false;
  QByteArray out = serialize8Bit(false, &lossy);
  // Bytes that now pass for UTF-8 would be read back as UTF-8, with another meaning.
  if (encoding_ == ProfileEncoding::Ansi && (lossy || (!isAscii(out) && out.isValidUtf8())))
    return serialize8Bit(true, nullptr);
  return out;
}

bool ProfileFile::save(const QString& path, QString* error) const {
  QByteArray bytes = serialize();
  // The same limit as in load, so a file saved here is not too large to be loaded again.
  if (bytes.size() > kMaxProfileFileBytes) {
    if (error) *error = QStringLiteral("%1: settings file too large").arg(path);
    return false;
  }
  return writeFileAtomically(path, bytes, error);
}

bool writeProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value) {
  ProfileFile f;
  // Only Failed stops the write; a missing file goes on as an empty one and is created by save.
  // Names or values that setValue refuses leave the file alone.
  if (ProfileFile::load(file, &f) == ProfileFile::Load::Failed) return false;
  return f.setValue(section, key, value) && f.save(file);
}

bool readProfileString(const QString& file, const QString& section, const QString& key,
                       QString* value) {
  // A missing file, section or key and a failed read all give false, with `value` untouched.
  ProfileFile f;
  if (ProfileFile::load(file, &f) != ProfileFile::Load::Ok) return false;
  std::optional<QString> v = f.value(section, key);
  if (!v) return false;
  *value = std::move(*v);
  return true;
}

}  // namespace orvella

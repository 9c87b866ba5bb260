#include "project/settings_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/profile_struct.h"
#include "platform/strings.h"
#include "platform/user_language.h"
#include "project/frame_sizes.h"
#include "project/project_files.h"
#include "records/fixed_string.h"

namespace orvella {

namespace {

// The project paths of "lmxproject.ini" were read into 260-unit buffers.
constexpr qsizetype kMaxPathUnits = 260;

// The default blocks are given as values at byte offsets; poke them straight into the record.
template <typename T>
void put(void* block, size_t offset, T value) {
  std::memcpy(static_cast<unsigned char*>(block) + offset, &value, sizeof value);
}

constexpr int kLayerCount = stLayerSet::kLayerCount;
constexpr size_t kLayerOffsets[kLayerCount] = {0, 668, 1336, 2004, 2672, 3340};

struct DefaultFont {
  uint8_t charset;
  const char16_t* face;
};

DefaultFont defaultFontFor(uint16_t language) {
  switch (language) {
    case kLanguageKorean: return {0x81, u"NanumGothic"};
    case kLanguageChinese: return {0x86, u"Noto Sans CJK SC"};
    default: return {0x00, u"DejaVu Sans"};
  }
}

QString settingsFile(const char* name) { return GetSettingsFolder() + QLatin1String(name); }

SettingsNoticeSink& noticeSink() {
  static SettingsNoticeSink sink;
  return sink;
}

// The files already reported in this run: a settings file is read several times at start-up.
QSet<QString>& reported() {
  static QSet<QString> files;
  return files;
}

void reportOnce(const QString& file, const QString& text) {
  if (reported().contains(file)) return;
  reported().insert(file);
  if (noticeSink()) {
    noticeSink()(text);
  } else {
    std::fprintf(stderr, "orvella: %s\n", text.toLocal8Bit().constData());
  }
}

// Loads one block: a missing file takes the defaults and is written; an unreadable block takes
// the defaults and the file stays as it is, so a damaged file is never overwritten by accident.
template <typename Block, typename MakeDefaults>
void loadBlock(const char* file, const char* section, const char* key, Block* block,
               MakeDefaults makeDefaults) {
  const QString path = settingsFile(file);
  if (!FileExists(path)) {
    makeDefaults(block);
    writeProfileStruct(path, section, key, block, sizeof(Block));
    return;
  }
  if (!readProfileStruct(path, section, key, block, sizeof(Block))) {
    makeDefaults(block);
    reportOnce(path, QStringLiteral("%1 cannot be read; the defaults are used and the file is left "
                                    "as it is").arg(path));
  }
}

// A block read from a file may hold text fields without a terminator; end them inside the field.
void terminateAttributeTexts(stAttribute* block) {
  for (stLayer& layer : block->layerSet.layers) terminatePackedFixed<260>(&layer.texturePath);
  terminatePackedFixed<32>(&block->font.desc.faceName);
}

bool writeEmptyList(const QString& path) {
  static const char kZeroCount[4] = {0, 0, 0, 0};
  return FileExists(path) || writeFileAtomically(path, QByteArrayView(kZeroCount, 4));
}

}  // namespace

void MakeDefaultAttribute(stAttribute* block, uint16_t language) {
  std::memset(static_cast<void*>(block), 0, sizeof *block);
  for (size_t i = 0; i < kLayerCount; ++i) {
    const size_t l = kLayerOffsets[i];
    put<uint16_t>(block, l + 12, 90);
    put<uint16_t>(block, l + 14, 2);
    put<float>(block, l + 20, 1.0f);
    put<uint32_t>(block, l + 80, 0xFF000000u);
    put<uint32_t>(block, l + 84, 0xFFFFFFFFu);
    put<int32_t>(block, l + 664, 1);
    put<uint32_t>(block, l + 4, i == 2 ? 0xFFFFFF00u : 0xFF000000u);
  }
  // The fill layer: a three-stop gradient set up, drawn as solid white.
  put<uint32_t>(block, 4, 0xFFFFFFFFu);
  put<uint16_t>(block, 14, 3);
  put<float>(block, 20, 0.5f);
  put<float>(block, 24, 1.0f);
  put<uint32_t>(block, 80, 0xFFFF0000u);
  put<uint32_t>(block, 84, 0xFF00FF00u);
  put<uint32_t>(block, 88, 0xFF0000FFu);
  // Effect settings: edge size 2, shadow offsets 2 and 2.
  for (int index : {3, 9, 10}) put<int32_t>(block, 4008 + 4 * index, 2);
  const DefaultFont font = defaultFontFor(language);
  put<uint8_t>(block, 4076, font.charset);
  put<uint8_t>(block, 4077, 0);
  put<int32_t>(block, 4078, 72);
  setFaceName(block->font.desc, QString::fromUtf16(font.face));
  put<int32_t>(block, 4076 + 70, 100);
}

void MakeDefaultEnvironment(stEnvironment* block, uint16_t language) {
  std::memset(static_cast<void*>(block), 0, sizeof *block);
  put<int32_t>(block, 0, 0);             // preview on the left
  put<int32_t>(block, 4, 1);             // automatic backup on
  put<int32_t>(block, 8, 5);             // every 5 minutes
  put<uint16_t>(block, 12, language);    // user-interface language
  put<int32_t>(block, 14, 1);            // editor background: checkerboard
  put<uint32_t>(block, 18, 0xFFFFFFFFu); // background colour
  put<int32_t>(block, 22, 15);           // checker square
  put<int32_t>(block, 546, 0);           // grid off
  put<int32_t>(block, 550, 10);          // grid spacing
  put<uint32_t>(block, 554, 0xFF000000u);// grid colour
  put<int32_t>(block, 558, 1);           // safety zones on
  put<int32_t>(block, 562, 6);           // first zone margin
  put<int32_t>(block, 566, 11);          // second zone margin
  put<int32_t>(block, 570, 0);           // SD area mark off
}

bool CreateDefaultProject(const QString& workspace, QString* project) {
  for (int n = 1; n <= kMaxDefaultProjectNumber; ++n) {
    const QString folder = workspace + "/CGProject" + QString::number(n);
    if (FileExists(folder)) continue;
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) != 0) {
      if (errno == EEXIST) continue;  // taken since the test above
      return false;
    }
    *project = folder;
    return CreateProjectFiles(project, kFrameHD.width(), kFrameHD.height());
  }
  return false;
}

void SetSettingsNoticeSink(SettingsNoticeSink sink) {
  noticeSink() = std::move(sink);
  reported().clear();
}

}  // namespace orvella

using namespace orvella;

int InitFileServices(const FolderRoots& roots) {
  SetFolderRoots(roots);
  makeBaseFolder(roots.dataHome);
  makeBaseFolder(roots.configHome);
  makeBaseFolder(roots.documents);

  const QString data = GetSharedDataFolder();
  const QString settings = GetSettingsFolder();
  makeFolder(data);
  makeFolder(GetFolderPath(settings));  // "Halvik" in the config home
  makeFolder(settings);
  makeFolder(data + "STYLE");
  makeFolder(data + "STYLE/BACKPIC");
  makeFolder(data + "STYLE/PICTURE");
  if (makeFolder(data + "STYLE/SHAPE")) writeEmptyList(data + "STYLE/SHAPE/style.stshape");
  if (makeFolder(data + "STYLE/TEXT")) writeEmptyList(data + "STYLE/TEXT/style.sttxt");
  if (makeFolder(data + "STYLE/COLOR")) writeEmptyList(data + "STYLE/COLOR/style.stcolor");
  makeFolder(GetProjectsRoot());
  makeFolder(GetProjectsRoot() + "Workspaces");
  // Left by a run killed inside a replace (the one instance is ours by now).
  for (const QString& folder : {settings, data, data + "STYLE", data + "STYLE/SHAPE", data + "STYLE/TEXT",
                                data + "STYLE/COLOR", data + "STYLE/BACKPIC", data + "STYLE/PICTURE"})
    removeReplaceTemporaries(folder);
  return 1;
}

bool WriteLastProject(const QString& workspace, const QString& project) {
  // Both keys in one replace: a cut between two would pair a new workspace with an old project.
  const QString path = settingsFile(kProjectIni);
  ProfileFile file;
  if (ProfileFile::load(path, &file) == ProfileFile::Load::Failed) return false;
  const QString section = QString::fromLatin1(kProjectSection);
  return file.setValue(section, u"Workspace", workspace) && file.setValue(section, u"Project", project) &&
         file.save(path);
}

bool ReadLastProject(QString* workspace, QString* project) {
  const QString path = settingsFile(kProjectIni);
  if (!FileExists(path)) return false;
  ProfileFile file;
  QString error;
  const ProfileFile::Load load = ProfileFile::load(path, &file, &error);
  if (load == ProfileFile::Load::Missing) return false;
  if (load == ProfileFile::Load::Failed) {
    // Left in place, the file could never be rewritten and every start would make another
    // default project: it is set aside, so a new one is written and read at the next start.
    const QString aside = path + QStringLiteral(".unreadable");
    const bool moved = renameFile(path, aside) == 0;
    reportOnce(path, moved ? QStringLiteral("%1 cannot be read (%2); it is kept as %3 and a new one "
                                            "is written")
                                 .arg(path, error, aside)
                           : QStringLiteral("%1 cannot be read (%2) nor set aside (%3)")
                                 .arg(path, error, QString::fromLocal8Bit(std::strerror(errno))));
    return false;
  }
  const auto value = [&file](const char* key) {
    return file.value(QString::fromLatin1(kProjectSection), QString::fromLatin1(key))
        .value_or(QString());
  };
  // Longer values could not have come from a 260-unit buffer; they are refused, not cut.
  const QString ws = value("Workspace");
  if (ws.isEmpty() || ws.size() >= kMaxPathUnits) return false;
  *workspace = ws;
  const QString pr = value("Project");
  if (pr.isEmpty() || pr.size() >= kMaxPathUnits || !FileExists(pr)) return false;
  *project = pr;
  return true;
}

bool GetStartupProject(QString* workspace, QString* project) {
  if (ReadLastProject(workspace, project)) return true;
  *workspace = GetProjectsRoot() + "Workspaces";
  if (!QDir::setCurrent(*workspace)) {
    makeFolder(*workspace);
    if (!QDir::setCurrent(*workspace)) return false;
  }
  if (!CreateDefaultProject(*workspace, project)) return false;
  return WriteLastProject(*workspace, *project);
}

void LoadDefaultAttribute(stAttribute* block) {
  loadBlock(kDataIni, kDataSection, kDataKey, block,
            [](stAttribute* b) { MakeDefaultAttribute(b, uiLanguage()); });
  terminateAttributeTexts(block);
}

bool SaveDefaultAttribute(const stAttribute& block) {
  return writeProfileStruct(settingsFile(kDataIni), kDataSection, kDataKey, &block, sizeof block);
}

void LoadEnvironment(stEnvironment* block) {
  loadBlock(kEnvIni, kEnvSection, kEnvKey, block,
            [](stEnvironment* b) { MakeDefaultEnvironment(b, GetUserLanguage()); });
  terminatePackedFixed<260>(&block->backgroundImage);
}

bool SaveEnvironment(const stEnvironment& block) {
  return writeProfileStruct(settingsFile(kEnvIni), kEnvSection, kEnvKey, &block, sizeof block);
}

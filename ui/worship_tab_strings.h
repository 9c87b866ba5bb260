#pragma once

// String ids of the worship tabs' editing controls (resources/strings/worship_tabs.tsv), and the
// messages of the shell's table they show.

namespace orvella {

inline constexpr int kStrColumnBook = 9670;
inline constexpr int kStrColumnChapter = 9671;
inline constexpr int kStrColumnVerse = 9672;
inline constexpr int kStrColumnVerseText = 9673;
inline constexpr int kStrColumnNumber = 9674;
inline constexpr int kStrColumnTitle = 9675;
inline constexpr int kStrColumnContent = 9676;
inline constexpr int kStrCurrentBook = 9677;
inline constexpr int kStrRangeSearch = 9678;
inline constexpr int kStrInitDb = 9679;
inline constexpr int kStrSaveRecord = 9680;
inline constexpr int kStrInsertPage = 9681;
inline constexpr int kStrDeletePage = 9682;
inline constexpr int kStrAddCategory = 9683;
inline constexpr int kStrDeleteCategory = 9684;
inline constexpr int kStrNumberField = 9685;
inline constexpr int kStrTitleField = 9686;
inline constexpr int kStrNewCategoryTip = 9687;
inline constexpr int kStrPageFieldsTip = 9695;
inline constexpr int kStrInsertPageTip = 9696;
inline constexpr int kStrSearchFieldTip = 9688;
inline constexpr int kStrWriteFailed = 9689;
inline constexpr int kStrOldTestament = 9690;
inline constexpr int kStrNewTestament = 9691;
inline constexpr int kStrRangeFrom = 9692;
inline constexpr int kStrRangeTo = 9693;
// The translation shown under the fixed Korean warning for an empty field.
inline constexpr int kStrEmptyFieldTranslation = 9694;

inline constexpr int kMsgIllegalKeyword = 7123;
inline constexpr int kMsgReenterCategory = 7125;
inline constexpr int kMsgCategoryExists = 7126;
inline constexpr int kMsgDeleteCategory = 7127;
inline constexpr int kMsgEnterKeyword = 7128;

}  // namespace orvella

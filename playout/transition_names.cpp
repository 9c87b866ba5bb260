#include "playout/transition_names.h"

#include <atomic>

#include "platform/strings.h"

namespace orvella {
namespace {

// The names operators have always seen, odd ones included ("wedge", "방형", the Korean
// "no out-effect" for type 2).
const TransitionNameTables kEnglish = {
    {
        "No transition",
        "Cut",
        "Fade",
        "Dissolve",
        "Push down",
        "Push left",
        "Push right",
        "Push up",
        "Blinds Horizontal",
        "Blinds Vertical",
        "Checkerboard Across",
        "Checkerboard Down",
        "Comb Horizontal",
        "Comb Vertical",
        "Random Bars Horizontal",
        "Random Bars Vertical",
        "Wipe Down",
        "Wipe Left",
        "Wipe Right",
        "Wipe Up",
        "Box In",
        "Box Out",
        "Shape Plus",
        "wedge",
        "Wheel Clockwise, 1 Spoke",
        "Wheel Clockwise, 2 Spoke",
        "Wheel Clockwise, 3 Spoke",
        "Wheel Clockwise, 4 Spoke",
        "Wheel Clockwise, 8 Spoke",
        "Split Horizontal In",
        "Split Horizontal Out",
        "Split Vertical In",
        "Split Vertical Out",
    },
    {"No transition", "Cut, Dissolve, and Pushes", "Strips and Bars", "Wipes"},
};

const TransitionNameTables kKorean = {
    {
        "아웃효과 없음",
        "자르기",
        "페이드",
        "흩어 뿌리기",
        "아래로 밀어내기",
        "왼쪽으로 밀어내기",
        "오른쪽으로 밀어내기",
        "위로 밀어내기",
        "가로 블라인드",
        "세로 블라인드",
        "가로 체크 무늬",
        "세로 체크 무늬",
        "가로 빗질",
        "세로 빗질",
        "가로 실선 무늬",
        "세로 실선 무늬",
        "아래로 닦아내기",
        "왼쪽으로 닦아내기",
        "오른쪽으로 닦아내기",
        "위로 닦아내기",
        "사각형 모으기",
        "사각형 펼치기",
        "십자 펼치기",
        "V자형",
        "시계 방형 회전, 살 1개",
        "시계 방형 회전, 살 2개",
        "시계 방형 회전, 살 3개",
        "시계 방형 회전, 살 4개",
        "시계 방형 회전, 살 8개",
        "수평으로 나누어 들어오기",
        "수평으로 나누어 나가기",
        "수직으로 나누어 들어오기",
        "수직으로 나누어 나가기",
    },
    {"효과없음", "나타내기 및 밀어내기", "줄무늬 및 실선무늬", "닦아내기"},
};

const TransitionNameTables kChinese = {
    {
        "无",
        "硬切",
        "渐变",
        "溶解",
        "下推",
        "左推",
        "右推",
        "上推",
        "水平百叶窗",
        "垂直百叶窗",
        "棋盘横穿",
        "棋盘向下",
        "水平蜂窝",
        "垂直蜂窝",
        "随机水平线条",
        "随机垂直线条",
        "向下擦除",
        "向左擦除",
        "向右擦除",
        "向上擦除",
        "矩形缩小",
        "矩形放大",
        "加号",
        "楔形",
        "顺时针方向，1个轮辐",
        "顺时针方向，2个轮辐",
        "顺时针方向，3个轮辐",
        "顺时针方向，4个轮辐",
        "顺时针方向，8个轮辐",
        "水平内分割",
        "水平外分割",
        "垂直内分割",
        "垂直外分割",
    },
    {"无", "硬切, 溶解, 推", "条纹", "擦除"},
};

std::atomic<const TransitionNameTables*> g_current{&kEnglish};

}  // namespace

const TransitionNameTables& transitionNameTables(uint16_t primaryLanguage) {
  switch (primaryLanguage) {
    case kLanguageKorean:
      return kKorean;
    case kLanguageChinese:
      return kChinese;
    default:
      return kEnglish;
  }
}

void selectTransitionNames(uint16_t primaryLanguage) {
  g_current.store(&transitionNameTables(primaryLanguage), std::memory_order_release);
}

QString transitionName(int type) {
  const int index = type - 2;
  if (index < 0 || index >= kTransitionNameCount) return {};
  return QString::fromUtf8(g_current.load(std::memory_order_acquire)->names[index]);
}

QString transitionGroupTitle(int group) {
  if (group < 0 || group >= kTransitionGroupCount) return {};
  return QString::fromUtf8(g_current.load(std::memory_order_acquire)->groups[group]);
}

}  // namespace orvella

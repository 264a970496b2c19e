// The component catalogue as data: one row per type, and the two resource
// texts with terminal leads and frame names.
#include "circuit/catalogue/catalogue.h"

namespace circuit {

namespace {

// The code column rises by one up to 36 and then jumps to 39, so index equals code - 1 for the
// first 36 rows only: csV_Osc, code 39, sits at index 36. Lookups therefore compare codes instead
// of indexing. The type_name must match the name lines in kBmpInfo and kDataInfo letter for
// letter, spellings such as csNiddleAmmter included, because it is their key. The last three
// numbers repeat what the texts hold: csCapacitorVar has 2, 9, 1 for two terminals, nine picture
// frames and one symbol frame. The motor and both generators have 0 symbol frames.
constexpr CatalogueEntry kEntries[] = {
    {1, "csBattery1_5", "干电池", "Twain_Joint", "Graphics_Entity", 2, 1, 1},
    {2, "csBattery1_5s", "干电池组", "Twain_Joint", "Graphics_Entity", 2, 1, 1},
    {3, "csBattery9", "9V电池", "Twain_Joint", "Graphics_Entity", 2, 1, 1},
    {4, "csBatteryExtra", "超级电源", "Twain_Joint", "Graphics_Entity", 2, 1, 1},
    {5, "csBatteryOriginal", "原电池", "Twain_Joint", "G_OriBattery", 2, 2, 1},
    {6, "csBattery2", "蓄电池", "Twain_Joint", "Graphics_Entity", 2, 1, 1},
    {7, "csBattery2s", "蓄电池组", "Twain_Joint", "Graphics_Entity", 2, 1, 1},
    {8, "csResistance", "电阻", "Twain_Joint", "Graphics_Entity", 2, 1, 1},
    {9, "csResistanceLine", "电阻丝", "Twain_Joint", "Graphics_Entity", 2, 1, 1},
    {10, "csResistanceBox", "变阻箱", "Twain_Joint", "ResistanceBox", 2, 1, 1},
    {11, "csCapacitorC", "定值电容", "Capacitor", "Graphics_Entity", 2, 1, 1},
    {12, "csCoilC", "定值电感", "Coil", "Graphics_Entity", 2, 1, 1},
    {13, "csCapacitorVar", "可变电容", "Capacitor", "Var_Capacitor", 2, 9, 1},
    {14, "csPotentiometer", "滑动变阻器", "Potentiometer", "Graphics_Potentiometer", 4, 2, 2},
    {15, "csSingleSwitch", "单刀单掷开关", "Twain_Joint", "Single_Switch", 2, 2, 2},
    {16, "csDoubleSwitch", "单刀双掷开关", "Multi_Joint", "Double_Switch", 3, 3, 3},
    {17, "csNiddleVoltmeter", "指针式伏特表", "Voltmeter", "Niddle_Voltmeter", 3, 1, 1},
    {18, "csNiddleAmmter", "指针式安培表", "Ammeter", "Niddle_Ammeter", 3, 1, 1},
    {19, "csNiddleGalvanometer", "电流计", "Twain_Joint", "Niddle_Galvanometer", 2, 1, 1},
    {20, "csDigitalVoltmeter", "数字式伏特表", "Voltmeter", "Digital_Voltmeter", 2, 1, 1},
    {21, "csDigitalAmmter", "数字式安培表", "Ammeter", "Digital_Ammeter", 2, 1, 1},
    {22, "csDigitalOhm", "数字式欧姆表", "Twain_Joint", "Digital_Ohm", 2, 1, 1},
    {23, "csMultimeter", "指针式万用表", "Multimeter", "Niddle_Multimeter", 2, 19, 1},
    {24, "csLight", "灯泡", "Light", "G_Light", 2, 11, 1},
    {25, "csBell", "电铃", "Bell", "G_Bell", 2, 2, 1},
    {26, "csSignalLight", "信号灯", "Twain_Joint", "Signal_Light", 2, 8, 1},
    {27, "csDCmotor", "直流电动机模型", "DC_Motor", "G_dcmotor", 2, 2, 0},
    {28, "csDCgenerator", "直流发电机原理", "DC_Generator", "G_dcmotor", 2, 2, 0},
    {29, "csACgenerator", "交流发电机原理", "AC_Generator", "G_AcGenerator", 2, 2, 0},
    {30, "csFuse", "保险丝", "Twain_Joint", "G_Fuse", 2, 2, 2},
    {31, "csRelay", "电磁继电器", "Relay", "G_Relay", 5, 2, 2},
    {32, "csDiode", "二极管", "Diode", "Graphics_Entity", 2, 1, 1},
    {33, "csLightingDiode", "发光二极管", "Diode", "Lighting_Diode", 2, 2, 1},
    {34, "csPhotoemission", "光电开关", "Twain_Joint", "Photoemission", 2, 8, 1},
    {35, "csDynatron", "三极管", "Dynatron", "Graphics_Entity", 3, 1, 1},
    {36, "csTransFormer", "互感元件", "TransFormer", "Graphics_Entity", 4, 1, 1},
    {39, "csV_Osc", "信号源", "Voltage_Oscillator", "G_Vosc", 2, 1, 1},
};

// Three lines per type: its name, the picture-view and the symbol-view
// terminal text.
constexpr const char* kBmpInfo[] = {
    "csBattery1_5", "*0,12,-3,12*81,12,84,12*", "*0,9,-3,9*22,9,25,9*",
    "csBattery1_5s", "*0,17,-1,17*92,17,93,17*", "*0,9,-1,9*58,9,59,9*",
    "csBattery9", "*12,7,11,7*27,7,28,7*", "*4,9,0,9*19,9,22,9*",
    "csBatteryExtra", "*10,4,9,4*67,5,68,5*", "*2,14,0,14*60,14,62,14*",
    "csBatteryOriginal", "*21,6,20,6*82,6,83,6*", "*0,9,-1,9*22,9,23,9*",
    "csBattery2", "*8,5,7,5*64,10,65,10*", "*0,9,-1,9*22,9,23,9*",
    "csBattery2s", "*14,25,13,25*80,10,81,10*", "*0,9,-1,9*58,9,59,9*",
    "csResistance", "*0,8,-2,8*56,8,58,8*", "*2,9,0,9*55,9,56,9*",
    "csResistanceLine", "*8,11,2,11*60,11,66,11*", "*2,9,0,9*55,9,56,9*",
    "csResistanceBox", "*4,17,2,17*4,47,2,47*", "*1,17,0,17*52,17,53,17*",
    "csCapacitorC", "*2,62,0,62*40,62,42,62*", "*1,22,-1,22*57,22,59,22*",
    "csCoilC", "*1,62,0,62*32,62,33,62*", "*0,11,-1,11*72,11,73,11*",
    "csCapacitorVar", "*7,44,4,44*49,44,52,44*", "*1,17,-1,17*64,17,66,17*",
    "csPotentiometer", "*1,10,-1,10*191,10,193,10*49,52,49,54*144,52,144,54*", "*0,2,-1,2*170,2,171,2*0,32,0,33*170,31,170,32*",
    "csSingleSwitch", "*5,29,3,29*50,29,52,29*", "*1,21,0,21*66,21,67,21*",
    "csDoubleSwitch", "*5,30,3,30*39,30,39,38*73,30,75,30*", "*1,23,0,23*53,33,53,35*103,23,105,23*",
    "csNiddleVoltmeter", "*26,100,26,113*70,100,70,113*97,100,97,113*", "*0,32,0,33*71,32,71,33*85,32,85,33*",
    "csNiddleAmmter", "*26,100,26,113*70,100,70,113*97,100,97,113*", "*0,32,0,33*71,32,71,33*85,32,85,33*",
    "csNiddleGalvanometer", "*26,100,26,110*97,100,97,110*", "*0,32,0,33*85,32,85,33*",
    "csDigitalVoltmeter", "*19,84,19,88*83,84,83,88*", "*0,32,0,33*85,32,85,33*",
    "csDigitalAmmter", "*83,84,83,88*19,84,19,88*", "*0,32,0,33*85,32,85,33*",
    "csDigitalOhm", "*19,84,19,88*83,84,83,88*", "*0,32,0,33*85,32,85,33*",
    "csMultimeter", "*220,210,225,210*220,245,225,245*", "*1,32,0,32*85,32,86,32*",
    "csLight", "*3,32,0,32*36,32,38,32*", "*1,19,0,19*51,19,52,19*",
    "csBell", "*14,7,13,7*73,7,74,7*", "*1,27,0,27*71,27,73,27*",
    "csSignalLight", "*1,19,-1,19*79,19,81,19*", "*1,19,0,19*51,19,52,19*",
    "csDCmotor", "*144,158,146,158*166,142,168,142*", "*144,158,146,158*166,142,168,142*",
    "csDCgenerator", "*144,158,146,158*166,142,168,142*", "*144,158,146,158*166,142,168,142*",
    "csACgenerator", "*146,142,148,142*146,181,148,181*", "*146,142,148,142*146,181,148,181*",
    "csFuse", "*0,10,-2,10*67,10,69,10*", "*0,8,-2,8*80,8,82,8*",
    "csRelay", "*1,40,0,40*1,63,0,63*139,2,140,2*139,45,140,45*139,69,140,69*", "*1,7,0,7*1,27,0,27*54,40,55,40*54,51,55,51*54,62,55,62*",
    "csDiode", "*0,12,-2,12*56,13,58,13*", "*1,16,0,16*30,16,31,16*",
    "csLightingDiode", "*0,8,-1,8*59,8,60,8*", "*1,26,0,26*58,26,59,26*",
    "csPhotoemission", "*110,9,112,9*110,31,112,31*", "*1,31,-1,31*77,31,79,31*",
    "csDynatron", "*9,37,9,36*23,48,22,48*37,39,37,40*", "*42,2,42,0*1,26,-1,26*42,52,42,54*",
    "csTransFormer", "*0,15,-1,15*0,59,-1,59*44,15,45,15*44,59,45,59*", "*0,15,-1,15*0,59,-1,59*44,15,45,15*44,59,45,59*",
    "csV_Osc", "*184,42,185,42*184,16,185,16*", "*1,32,0,32*85,32,86,32*",
};

// Per type: its name, the picture-view frame count and names, the
// symbol-view frame count and names.
constexpr const char* kDataInfo[] = {
    "csBattery1_5", "1", "干电池1", "1", "电池2",
    "csBattery1_5s", "1", "干电池组1", "1", "电池组2",
    "csBattery9", "1", "9V电池", "1", "电池2",
    "csBatteryExtra", "1", "超级电源", "1", "超级电源1",
    "csBatteryOriginal", "2", "原电池", "原电池down", "1", "电池2",
    "csBattery2", "1", "蓄电池", "1", "电池2",
    "csBattery2s", "1", "蓄电池组", "1", "电池组2",
    "csResistance", "1", "普通电阻1", "1", "普通电阻2",
    "csResistanceLine", "1", "电阻丝", "1", "普通电阻2",
    "csResistanceBox", "1", "电阻箱1", "1", "电阻箱2",
    "csCapacitorC", "1", "固定电容", "1", "固定电容1",
    "csCoilC", "1", "固定电感1", "1", "固定电感2",
    "csCapacitorVar", "9", "可变电容9", "可变电容8", "可变电容7", "可变电容6", "可变电容5", "可变电容4", "可变电容3", "可变电容2", "可变电容1", "1", "可变电容0",
    "csPotentiometer", "2", "滑动变阻器1", "滑动变阻器滑片", "2", "滑动变阻器2", "滑动变阻器滑片2",
    "csSingleSwitch", "2", "单刀单掷开关打开", "单刀单掷开关闭合", "2", "单刀单掷开关打开1", "单刀单掷开关闭合1",
    "csDoubleSwitch", "3", "单刀双掷开关打开", "单刀双掷开关右闭合", "单刀双掷开关左闭合", "3", "单刀双掷开关打开1", "单刀双掷开关右闭合1", "单刀双掷开关左闭合1",
    "csNiddleVoltmeter", "1", "电压表", "1", "电压表2",
    "csNiddleAmmter", "1", "电流表", "1", "电流表2",
    "csNiddleGalvanometer", "1", "电流计", "1", "电流计2",
    "csDigitalVoltmeter", "1", "数字电压表", "1", "电压表2",
    "csDigitalAmmter", "1", "数字电流表", "1", "电流表2",
    "csDigitalOhm", "1", "数字欧姆表", "1", "电阻计2",
    "csMultimeter", "19", "万用表x", "万用表1", "万用表2", "万用表3", "万用表4", "万用表5", "万用表6", "万用表7", "万用表8", "万用表9", "万用表10", "万用表11", "万用表12", "万用表13", "万用表14", "万用表15", "万用表16", "万用表17", "万用表18", "1", "万用表0",
    "csLight", "11", "灯泡1", "灯泡2", "灯泡3", "灯泡4", "灯泡5", "灯泡6", "灯泡7", "灯泡8", "灯泡9", "灯泡10", "灯泡(烧坏)", "1", "灯泡--1",
    "csBell", "2", "电铃", "电铃(响)", "1", "电铃1",
    "csSignalLight", "8", "信号灯（熄灭）", "信号灯（红）", "信号灯（橙）", "信号灯（黄）", "信号灯（绿）", "信号灯（青）", "信号灯（蓝）", "信号灯（紫）", "1", "灯泡--1",
    "csDCmotor", "2", "磁铁N", "磁铁S", "0",
    "csDCgenerator", "2", "磁铁N", "磁铁S", "0",
    "csACgenerator", "2", "磁铁N", "磁铁S", "0",
    "csFuse", "2", "保险丝（1）", "保险丝（2）", "2", "保险丝（1）1", "保险丝（2）1",
    "csRelay", "2", "电磁继电器（上闭合）", "电磁继电器（下闭合）", "2", "电磁继电器（上闭合）1", "电磁继电器（下闭合）1",
    "csDiode", "1", "二极管", "1", "二极管1",
    "csLightingDiode", "2", "发光二极管1", "发光二极管2", "1", "发光二极管3",
    "csPhotoemission", "8", "光电效应1", "光电效应（红）", "光电效应（橙）", "光电效应（黄）", "光电效应（绿）", "光电效应（青）", "光电效应（蓝）", "光电效应（紫）", "1", "光电效应2",
    "csDynatron", "1", "三极管", "1", "三极管1",
    "csTransFormer", "1", "互感元件", "1", "互感元件1",
    "csV_Osc", "1", "信号源", "1", "信号源1",
};

}  // namespace

// The span points straight at kEntries, which has static storage, so the row address that
// FindCatalogueEntry returns stays valid for the whole run and nobody frees it. The length comes
// from the initialiser. A new type needs more than a row: three lines in kBmpInfo, a record in
// kDataInfo whose frame counts equal the row's, and new totals in the tests, which expect 37 rows,
// 111 lines and 250 lines. Codes must stay unique, because the lookup stops at the first match and
// a second row with the same code would not be reached.
std::span<const CatalogueEntry> Catalogue() { return kEntries; }

std::span<const char* const> BmpInfoResource() { return kBmpInfo; }

// Records vary in length, so one is found by searching for its name. With the name at line i, the
// picture count n is at i + 1, n names follow, and the symbol count is at i + 2 + n. For csBell n
// is 2, so the symbol count is at i + 4 and its single name at i + 5. A record takes three lines
// plus its frame names: 37 times 3 plus 139 names makes 250. A count that disagrees with its names
// would make a reader take a name for a count. Frame names may repeat between types, as 灯泡--1
// does.
std::span<const char* const> DataInfoResource() { return kDataInfo; }

}  // namespace circuit

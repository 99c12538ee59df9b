/*
 * Holds the General MIDI melodic program names and percussion key names as two arrays, each built
 * once on first use. It also turns a voice's program number into the name shown in the score. The
 * list functions hand out spans over those static arrays, so the spans stay valid for the whole
 * run. InstrumentDisplayName picks a list by the percussion flag, shifts a percussion key down by
 * 35, checks the range and strips the leading number.
 */
#include "uitext/instrument_names.h"

#include <array>

namespace sonorel {

using namespace Qt::StringLiterals;

namespace {

// Built on the first call and kept, so every later call returns the same array.
const std::array<QString, 128>& melodic()
{
    // Item p belongs to program p by its place in the array; the number in the text is only part
    // of the text. Items 88 to 95 carry no number and no dash, so InstrumentDisplayName shows them
    // whole.
    static const std::array<QString, 128> items{
        u"0-大钢琴"_s, u"1-明亮的钢琴"_s, u"2-电钢琴"_s, u"3-酒吧钢琴"_s, u"4-柔和的钢琴"_s,
        u"5-加合唱效果的电钢琴"_s, u"6-羽管键琴(拨弦古钢琴)"_s, u"7-科拉维科特琴(击弦古钢琴)"_s,
        u"8-钢片琴"_s, u"9-钟琴"_s, u"10-八音盒"_s, u"11-颤音琴"_s, u"12-马林巴"_s, u"13-木琴"_s,
        u"14-管钟"_s, u"15-大扬琴"_s,
        u"16-击杆风琴"_s, u"17-打击风琴"_s, u"18-摇滚风琴"_s, u"19-教堂风琴"_s, u"20-簧管风琴"_s,
        u"21-手风琴"_s, u"22-口琴"_s, u"23-探戈手风琴"_s,
        u"24-尼龙弦吉他"_s, u"25-钢弦吉他"_s, u"26-爵士电吉他"_s, u"27-清音电吉他"_s, u"28-压制电吉他"_s,
        u"29-加过载效果的电吉他"_s, u"30-加失真效果的电吉他"_s, u"31-吉他和音"_s,
        u"32-大贝司"_s, u"33-电贝司(指弹)"_s, u"34-电贝司(拨片)"_s, u"35-无品贝司"_s, u"36-掌击贝司 1"_s,
        u"37-掌击贝司 2"_s, u"38-合成贝司 1"_s, u"39-合成贝司 2"_s,
        u"40-小提琴"_s, u"41-中提琴"_s, u"42-大提琴"_s, u"43-低音大提琴"_s, u"44-弦乐群颤音音色"_s,
        u"45-弦乐群拨弦音色"_s, u"46-竖琴"_s, u"47-定音鼓"_s,
        u"48-弦乐合奏音色 1"_s, u"49-弦乐合奏音色 2"_s, u"50-合成弦乐合奏音色 1"_s, u"51-合成弦乐合奏音色 2"_s,
        u"52-人声合唱'啊'"_s, u"53-人声'嘟'"_s, u"54-合成人声"_s, u"55-管弦乐敲击齐奏"_s,
        u"56-小号"_s, u"57-长号"_s, u"58-大号"_s, u"59-加弱音器小号"_s, u"60-法国号(圆号)"_s, u"61-铜管组"_s,
        u"62-合成铜管音色 1"_s, u"63-合成铜管音色 2"_s,
        u"64-高音萨克斯风"_s, u"65-次中音萨克斯风"_s, u"66-中音萨克斯风"_s, u"67-低音萨克斯风"_s,
        u"68-双簧管"_s, u"69-英国管"_s, u"70-巴松(大管)"_s, u"71-单簧管(黑管)"_s,
        u"72-短笛"_s, u"73-长笛"_s, u"74-竖笛"_s, u"75-排箫"_s, u"76-Bottle Blow"_s, u"77-日本尺八"_s,
        u"78-口哨"_s, u"79-奥卡雷那"_s,
        u"80-合成主音 1(方波)"_s, u"81-合成主音 2(锯齿波)"_s, u"82-合成主音 3"_s, u"83-合成主音 4"_s,
        u"84-合成主音 5"_s, u"85-合成主音 6(人声)"_s, u"86-合成主音 7(平行五度)"_s,
        u"87-合成主音 8(贝斯加主管)"_s,
        u"合成音色 1(新世纪)"_s, u"合成音色 2(温暖)"_s, u"合成音色 3"_s, u"合成音色 4(合唱)"_s,
        u"合成音色 5"_s, u"合成音色 6(金属声)"_s, u"合成音色 7(光环)"_s, u"合成音色 8"_s,
        u"96-合成效果 1(雨声)"_s, u"97-合成效果 2(音轨)"_s, u"98-合成效果 3(水晶)"_s, u"99-合成效果 4(大气)"_s,
        u"100-合成效果 5(明亮)"_s, u"101-合成效果 6(鬼怪)"_s, u"102-合成效果 7(回声)"_s,
        u"103-合成效果 8(科幻)"_s,
        u"104-西塔尔(印度)"_s, u"105-班卓琴(美洲)"_s, u"106-三昧线(日本)"_s, u"107-十三弦琴(日本)"_s,
        u"108-卡林巴"_s, u"109-风笛"_s, u"110-民族提琴"_s, u"111-山奈"_s,
        u"112-叮铛铃"_s, u"113-Agogo"_s, u"114-钢鼓"_s, u"115-木鱼"_s, u"116-太鼓"_s, u"117-通通鼓"_s,
        u"118-合成鼓"_s, u"119-铜钹"_s,
        u"120-吉他换把杂音"_s, u"121-呼吸声"_s, u"122-海浪声"_s, u"123-鸟鸣声"_s, u"124-电话铃"_s,
        u"125-直升机"_s, u"126-鼓掌声"_s, u"127-枪声"_s,
    };
    return items;
}

const std::array<QString, 47>& percussion()
{
    // Key 35 is item 0 and key 81 is item 46, so the range check in InstrumentDisplayName rests on
    // this size of 47.
    static const std::array<QString, 47> items{
        u"35-Acoustic Bass Drum  低音合成鼓"_s, u"36-Bass Drum 1 低音鼓1"_s, u"37-Side Stick 小木棒"_s,
        u"38-Acoustic Snare 合成蛇鼓"_s, u"39-Hand Clap 拍手声 "_s, u"40-Electric Snare 电子弦乐"_s,
        u"41-Low Floor Tom 低高音鼓"_s, u"42-Closed Hi-Hat 终止钹"_s,
        u"43-High Floor Tom 高级鼓"_s, u"44-Pedal Hi-Hat 踏钹"_s, u"45-Low Tom 低音鼓"_s,
        u"46-Open Hi-Hat 空心钹"_s, u"47-Low-Mid Tom 低乐鼓"_s, u"48-Hi-Mid Tom 高乐鼓"_s,
        u"49-Crash Cymbal 1单面钹1"_s, u"50-High Tom 高音鼓"_s,
        u"51-Ride Cymbal 1 敲钹1"_s, u"52-China Cymbal 中国钹"_s, u"53-Ride Bell 敲钟声"_s,
        u"54-Tambourine 铃鼓"_s, u"55-Splash Cymbal 响钹"_s, u"56-Cowbell 颈铃"_s,
        u"57-Crash Cymbal 2 单面钹2"_s, u"58-Vibraslap 颤音"_s,
        u"59-Ride Cymbal 2 敲钹2"_s, u"60-Hi Bongo 高音小鼓"_s, u"61-Low Bongo 低音小鼓"_s,
        u"62-Mute Hi Conga 弱音康加舞"_s, u"63-Open Hi Conga 空心康加舞"_s, u"64-Low Conga 低音康加舞"_s,
        u"65-High Timbale 高级定音鼓"_s, u"66-Low Timbale 低阶定音鼓"_s,
        u"67-High Agogo 高音阿哥哥"_s, u"68-Low Agogo 低音阿哥哥"_s, u"69-Cabasa 琴音"_s,
        u"70-Maracas 响葫芦"_s, u"71-Short Whistle 短哨"_s, u"72-Long Whistle 长哨"_s,
        u"73-Short Guiro 短敲击乐"_s, u"74-Long Guiro 长敲击乐"_s,
        u"75-Claves 古钢琴"_s, u"76-Hi Wood Block 高音响板"_s, u"77-Low Wood Block 低音响板"_s,
        u"78-Mute Cuica 弱音蟋蟀声"_s, u"79-Open Cuica 空心蟋蟀声"_s, u"80-Mute Triangle 弱音三角铁"_s,
        u"81-Open Triangle 空心三角铁"_s,
    };
    return items;
}

}  // namespace

std::span<const QString> MelodicInstrumentList()
{
    // The span views the static array, so it stays valid after the call returns.
    return melodic();
}

std::span<const QString> PercussionInstrumentList()
{
    return percussion();
}

QString InstrumentDisplayName(long program, bool isPercussion)
{
    const std::span<const QString> list = isPercussion ? PercussionInstrumentList() : MelodicInstrumentList();
    // A percussion program is a key number: key 35 gives index 0, while key 34 gives -1 and key 82
    // gives 47, both outside the list and so an empty name.
    const long index = isPercussion ? program - 35 : program;
    if (index < 0 || index >= static_cast<long>(list.size()))
        return {};
    const QString& item = list[static_cast<std::size_t>(index)];
    // Only the first dash splits the item: "47-Low-Mid Tom 低乐鼓" gives "Low-Mid Tom 低乐鼓", and
    // "0-大钢琴" gives "大钢琴".
    const qsizetype dash = item.indexOf(u'-');
    return dash < 0 ? item : item.mid(dash + 1);
}

}  // namespace sonorel

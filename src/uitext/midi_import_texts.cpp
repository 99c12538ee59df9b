/*
 * Builds the MIDI import's report texts: the unwritten notes by cause and voice, the drum notes
 * left out, the notes merged into chords, and the tempo the score used instead of the file's. Each
 * report is one string whose lines are joined by a CR. Each is empty when there is nothing to
 * report, except the tempo text, which is always built.
 */
#include "uitext/midi_import_texts.h"

namespace sonorel {

std::string UnwrittenNotesText(const std::vector<UnwrittenByCause>& voices, long pastLastVoice, int maxVoices)
{
    // Both arrays are indexed by UnwrittenCause, so their order must follow the enum. The
    // afterwards array adds a tail only for the out-of-reach and repeated-pitch causes.
    static constexpr const char* causes[UnwrittenCauseCount] = {
        "超出了记谱范围的",          // alone, such a note is written as a rest
        "和弦超过五个音、放不下的",  // the numbered chord rows
        "和弦里重复的同一个音",      // written once
        "和弦里与别的音同在五线谱一个位置的",
    };
    static constexpr const char* afterwards[UnwrittenCauseCount] = {"，不在和弦里的写成了休止符", "", "，只写了一次", ""};
    // The notes past the last voice count in the total even when no cause has any notes.
    long total = pastLastVoice;
    std::string lines;
    for (int cause = 0; cause < UnwrittenCauseCount; ++cause) {
        long count = 0;
        std::string perVoice;
        for (std::size_t v = 0; v < voices.size(); ++v) {
            const int n = voices[v][static_cast<std::size_t>(cause)];
            if (n == 0)
                continue;
            count += n;
            perVoice += (perVoice.empty() ? "" : "、") + ("第" + std::to_string(v + 1) + "声部" + std::to_string(n) + "个");
        }
        if (count == 0)
            continue;
        total += count;
        // If voice 1 has 2 out-of-reach notes and voice 2 has 1, this gives
        // "超出了记谱范围的3个（第1声部2个、第2声部1个），不在和弦里的写成了休止符". Each later line follows after "；" and a CR.
        lines += std::string(lines.empty() ? "" : "；\r") + causes[cause] + std::to_string(count) + "个（" + perVoice +
                 "）" + afterwards[cause];
    }
    if (pastLastVoice != 0)
        lines += std::string(lines.empty() ? "" : "；\r") + "第" + std::to_string(maxVoices) + "个声部以后的音轨里的" +
                 std::to_string(pastLastVoice) + "个（最多转换" + std::to_string(maxVoices) + "个声部）";
    if (total == 0)
        return {};
    return "有" + std::to_string(total) + "个音符没有写进乐谱：\r" + lines + "。";
}

std::string DrumNotesText(long notes)
{
    if (notes <= 0)
        return {};
    return "打击乐（第10通道）的" + std::to_string(notes) + "个音符不转换。";
}

std::string StackedNotesText(const std::vector<int>& voices)
{
    long total = 0;
    std::string perVoice;
    for (std::size_t v = 0; v < voices.size(); ++v) {
        if (voices[v] == 0)
            continue;
        total += voices[v];
        perVoice += (perVoice.empty() ? "" : "、") + ("第" + std::to_string(v + 1) + "声部" + std::to_string(voices[v]) + "个");
    }
    if (total == 0)
        return {};
    return "有" + std::to_string(total) + "个音符和前后相邻的音符离得太近，乐谱的十六分音符格子放不下，和它们写成了和弦（" + perVoice +
           "）。";
}

std::string TempoOutOfRangeText(int fileTempo, int scoreTempo)
{
    // A file tempo below the score's picks "最慢", and any other picks "最快": 20 against 30 gives
    // "…最慢是每分钟30拍，已按30拍记。".
    return "文件的速度是每分钟" + std::to_string(fileTempo) + "拍，乐谱的速度" +
           (fileTempo < scoreTempo ? "最慢" : "最快") + "是每分钟" + std::to_string(scoreTempo) + "拍，已按" +
           std::to_string(scoreTempo) + "拍记。";
}

}  // namespace sonorel

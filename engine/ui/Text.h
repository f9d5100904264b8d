#pragma once
// A text label: UTF-8 text and how to set it. Glyphs are the renderer's business (FreeType);
// this is the data it draws from. A text set from a scene or through SetText is shown through
// the catalogue of the current language (Catalogue::Shown()); `text` is what is shown, and
// source() what was set. A text assigned to `text` directly (typing, what a child typed) is
// shown as it is.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Catalogue.h"

#include "engine/ui/EnumFieldTraits.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Numbered like the usual editor's, so "alignment": 4 in a scene is the middle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
template <>
struct EnumNames<TextAnchor> {
    static constexpr EnumName<TextAnchor> kNames[] = {
        {"UpperLeft", TextAnchor::UpperLeft},   {"UpperCenter", TextAnchor::UpperCenter},   {"UpperRight", TextAnchor::UpperRight},
        {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},   {"LowerCenter", TextAnchor::LowerCenter},   {"LowerRight", TextAnchor::LowerRight}};
};
template <>
struct FieldTraits<TextAnchor> : NamedEnumTraits<TextAnchor> {};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
template <>
struct EnumNames<FontStyle> {
    static constexpr EnumName<FontStyle> kNames[] = {
        {"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}, {"Italic", FontStyle::Italic}, {"BoldAndItalic", FontStyle::BoldAndItalic}};
};
template <>
struct FieldTraits<FontStyle> : NamedEnumTraits<FontStyle> {};

// A stretch of a label drawn in its own colour: bytes [begin, end) of the text, with a marker
// colour behind it when mark.a > 0 (the word lit while it is read out).
struct TextRun {
    uint32_t begin = 0, end = 0;
    Color color;
    Color mark = Color::Clear();
};

class Text : public Graphic {
public:
    std::string text;
    std::string font = "DejaVuSans";
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    // Shrinks or grows the font between the two sizes so the text fits its rectangle.
    bool bestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // A new text drops the coloured runs of the old one.
    void SetText(std::string s) {
        source_ = std::move(s);
        text = Catalogue::Shown().Translate(source_);
        shown_ = text;
        ClearRuns();
    }
    void SetText(int value) { SetText(std::to_string(value)); }
    // The text as set, before its translation; `text` itself when that was assigned directly.
    const std::string& source() const { return text == shown_ ? source_ : text; }
    // After the language changed: the text set again from its source (a text assigned
    // directly since is left alone).
    void Retranslate() {
        if (text == shown_) SetText(source_);
    }

    // Coloured runs, a few at most and held in place, so changing them every frame costs no
    // allocation. Where runs overlap the later one wins; the rest of the text keeps `color`.
    static constexpr int kMaxRuns = 4;
    // False (and nothing changes) when all runs are taken or the range is empty.
    bool AddRun(size_t begin, size_t end, Color color, Color mark = Color::Clear());
    void ClearRuns() { runCount_ = 0; }
    int RunCount() const { return runCount_; }
    const TextRun& Run(int i) const { return runs_[size_t(i)]; }
    // The run that colours the byte at `at`, or null when the label's own colour does.
    const TextRun* RunAt(size_t at) const;

    GraphicKind Kind() const override { return GraphicKind::Text; }
    void OnCreate() override;
    static void Reflect(TypeBuilder<Text>& t);

private:
    std::array<TextRun, kMaxRuns> runs_{};
    int runCount_ = 0;
    std::string source_;
    std::string shown_;
};

}  // namespace engine

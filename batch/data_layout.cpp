// The layout of the legend, the title and the field; texts measured by cairo
// in the legend's font.
#include "batch/data_layout.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

namespace {

// Text extents at one size in the legend's font, on a surface of its own.
class TextMeasure {
  public:
    // The one-pixel surface is never drawn on; cairo needs a surface behind a context before it
    // can measure text.
    explicit TextMeasure(double size)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
          cairo_(cairo_create(surface_)) {
        cairo_select_font_face(cairo_, kLegendFont, CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cairo_, size);
    }
    ~TextMeasure() {
        cairo_destroy(cairo_);
        cairo_surface_destroy(surface_);
    }
    // The object owns both cairo handles, so a copy would destroy them a second time.
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    double Width(const std::string& text) const {
        cairo_text_extents_t extents;
        cairo_text_extents(cairo_, text.c_str(), &extents);
        // The advance, unlike the ink's width, counts the blank space at the text's sides.
        return extents.x_advance;
    }
    double Widest(const std::vector<std::string>& texts) const {
        double widest = 0;
        for (const std::string& text : texts) widest = std::max(widest, Width(text));
        return widest;
    }
    // Ascent plus descent of the font [pixels].
    double LineHeight() const { return Font().ascent + Font().descent; }
    double Ascent() const { return Font().ascent; }
    // The height of the digits, which stand on the baseline [pixels].
    double DigitHeight() const {
        cairo_text_extents_t extents;
        cairo_text_extents(cairo_, "0123456789", &extents);
        // The bearing runs from the baseline to the ink's top and is negative upwards, hence the
        // sign change.
        return -extents.y_bearing;
    }

  private:
    cairo_font_extents_t Font() const {
        cairo_font_extents_t extents;
        cairo_font_extents(cairo_, &extents);
        return extents;
    }

    cairo_surface_t* surface_;
    cairo_t* cairo_;
};

// The most rounds of laying out: the tick texts of a round's fit can need a
// little more room than the round before reserved.
constexpr int kLayoutRounds = 4;

} // namespace

std::string FindLegendFont() {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kLegendFont));
    if (pattern == nullptr)
        return "fontconfig cannot read the font name " + std::string(kLegendFont);
    // Both substitutions complete the pattern and must come before FcFontMatch.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* family = nullptr;
    // FcFontMatch yields the nearest font even when the wanted one is absent, so only comparing
    // the family name tells. The name belongs to match and is compared before match is destroyed.
    const bool found = match != nullptr &&
                       FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                       std::string(reinterpret_cast<const char*>(family)) == kLegendFont;
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    if (found) return {};
    return "the legend's font " + std::string(kLegendFont) +
           " is not installed (Debian's fonts-dejavu-core holds it)";
}

std::string LayOutDataPicture(int width, int height, double x0, double y0, double x1, double y1,
                              double originX, double originY, const DataDecor& decor,
                              std::span<const double> levels, DataLayout& layout) {
    // Emptying the layout also clears labelledLevels, which is only appended to below.
    layout = {};
    layout.width = width;
    layout.height = height;
    layout.originX = originX;
    layout.originY = originY;
    layout.field = {0, 0, width, height};
    // Reads layout.field at the time of the call, so the field's rectangle must be set first.
    const auto fit = [&] {
        layout.fitted =
            FitDataView(x0, y0, x1, y1, layout.field.width, layout.field.height, layout.fit);
        return layout.fitted;
    };
    if (!decor.legend && decor.title.empty()) {
        fit();
        return {};
    }
    // Checked before any measuring, since cairo would silently measure with a substitute font.
    if (std::string missing = FindLegendFont(); !missing.empty()) return missing;

    // For 1000 by 600 pixels this gives 600 / 50 = 12; a smaller side of 300 gives 6, raised to 9,
    // and one of 2000 gives 40, cut to 24.
    const double size = std::clamp(std::round(std::min(width, height) / 50.0), 9.0, 24.0);
    layout.fontSize = size;
    layout.tickLength = std::round(size * 0.35);
    layout.gap = std::round(size * 0.3);
    const TextMeasure text(size);
    const double pad = std::round(size * 0.6);
    const double digits = text.DigitHeight();
    layout.titleSize = std::round(size * 1.25);
    const TextMeasure title(layout.titleSize);
    layout.titleBaseline = pad + title.Ascent();
    const double titleHeight = decor.title.empty() ? 0 : title.LineHeight() + pad;
    layout.levelTexts = FormatLevelTexts(levels);

    // Room for the texts of the ticks, grown round by round to what the
    // fit's ticks need.
    double yTextWidth = 0, xTextWidth = 0;
    // The margins depend on the tick texts, the ticks on the fit, and the fit on the field that
    // the margins leave. The first round therefore reserves no width for tick texts, and later
    // ones use the widths measured before.
    for (int round = 0; round < kLayoutRounds; ++round) {
        double left = 0, right = 0, top = pad + titleHeight, bottom = 0, barGap = 0;
        if (decor.legend) {
            const double tick = layout.tickLength + layout.gap;
            top += std::ceil(digits / 2);
            bottom = tick + std::ceil(digits) + pad;
            // The left margin holds the y texts with their ticks, or half an x text reaching out
            // past the field's corner, whichever is wider. At size 12, with texts 30 and 40 wide,
            // that is max(7 + 30 + 8, 20 + 7) = 45.
            left = std::max(pad + yTextWidth + tick, std::ceil(xTextWidth / 2) + pad);
            barGap = std::ceil(std::max(size, xTextWidth / 2 + layout.gap));
            right = barGap + size + tick + text.Widest(layout.levelTexts) + pad;
        }
        // Margins are rounded up to whole pixels, so the field never takes room that the texts
        // need.
        const int l = static_cast<int>(std::ceil(left)), t = static_cast<int>(std::ceil(top));
        layout.field = {l, t, width - static_cast<int>(std::ceil(right)) - l,
                        height - static_cast<int>(std::ceil(bottom)) - t};
        // Tested before the fit, which thus never gets an empty or negative rectangle here.
        if (layout.field.width < 16 || layout.field.height < 16)
            return "a picture of " + std::to_string(width) + " by " + std::to_string(height) +
                   " leaves the field too little room beside the legend and the title";
        layout.bar = {layout.field.x + layout.field.width + static_cast<int>(barGap),
                      layout.field.y, static_cast<int>(size), layout.field.height};
        // Without a finite fit there is no range to choose ticks from; the caller learns of it
        // from fitted, not from the text.
        if (!fit()) return {};
        // A title's height does not depend on the fit, so one round is enough.
        if (!decor.legend) return {};
        const DataFit& f = layout.fit;
        // The ticks span all that the field shows, which can be more than the data's box, in the
        // data's own units. Device y grows downwards, so fit.top is the upper end of the y range.
        layout.xTicks =
            ChooseAxisTicks(originX + f.left, originX + f.left + layout.field.width / f.scale);
        layout.yTicks =
            ChooseAxisTicks(originY + f.top - layout.field.height / f.scale, originY + f.top);
        const double yNeeded = text.Widest(layout.yTicks.texts);
        const double xNeeded = text.Widest(layout.xTicks.texts);
        if (yNeeded <= yTextWidth && xNeeded <= xTextWidth) break;
        // The reserved widths only grow, so rounds cannot swing between two sets of ticks.
        yTextWidth = std::max(yTextWidth, yNeeded);
        xTextWidth = std::max(xTextWidth, xNeeded);
    }

    // Every level's text where they fit one above the other, else every
    // step-th and the last.
    const int n = static_cast<int>(levels.size());
    // The n levels stand evenly along the bar with n - 1 gaps; n is at least two, so the divisor
    // is not zero.
    const double spacing = layout.bar.height / double(n - 1);
    // Labels need 1.1 font sizes each: at size 12 and a spacing of 5 pixels, 13.2 / 5 rounds up to
    // every third level.
    const int step = std::max(1, static_cast<int>(std::ceil(size * 1.1 / spacing)));
    for (int k = 0; k < n; k += step) layout.labelledLevels.push_back(k);
    // The highest level takes the place of the last label chosen, as the two could stand too
    // close. With 11 levels and step 3, 0, 3, 6, 9 becomes 0, 3, 6, 10. The lowest level's label
    // is never replaced.
    if ((n - 1) % step != 0) {
        if (layout.labelledLevels.size() > 1)
            layout.labelledLevels.back() = n - 1;
        else if ((n - 1) * spacing >= size * 1.1)
            layout.labelledLevels.push_back(n - 1);
    }
    return {};
}

/*
 * Derives a dialog's font and layout units from its template, and checks which font Qt actually
 * draws with. The family list starts with the template's face, followed by two fallback families
 * not already listed. DialogFont builds a sans-serif font from that list, and MeasureBaseUnits
 * turns its metrics into dialog base units. ResizedFont applies a height and weight given in the
 * platform's way. TextFontProblems reports when the resolved family, or a glyph in a text, differs
 * from what was asked.
 */
#include "ui/qt/QtFonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace ui::qt {

// The comparison ignores case, so a template face written in other capitals than a fallback is not
// listed twice.
QStringList DialogFontFamilies(const DialogTemplate& dialogTemplate) {
    QStringList families;
    if (!dialogTemplate.fontFace.empty())
        families << QString::fromStdWString(dialogTemplate.fontFace);
    for (const char* standIn : {"Liberation Sans", "DejaVu Sans"}) {
        const QString family = QString::fromLatin1(standIn);
        if (!families.contains(family, Qt::CaseInsensitive)) families << family;
    }
    return families;
}

QFont DialogFont(const QStringList& families, int pointSize) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    // A point size of zero or less falls back to kDialogFontPointSize.
    font.setPointSize(pointSize > 0 ? pointSize : kDialogFontPointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

DialogBaseUnits MeasureBaseUnits(const QFont& font, const QPaintDevice* device) {
    const QFontMetrics metrics(font, device);
    // The width is the advance of the whole kBaseUnitLetters string and the height the line
    // height; BaseUnitsFromFont turns the two into units.
    return BaseUnitsFromFont(metrics.horizontalAdvance(QString::fromStdWString(kBaseUnitLetters)),
                             metrics.height());
}

QFont::Weight ToQtWeight(int weight) {
    // Qt's weights are the platform's: 100 thin, 400 normal, 700 bold, 900 black.
    if (weight <= 0) return QFont::Normal;
    // Rounded to the nearest hundred and clamped: 550 gives 600, 1000 gives 900, 30 gives 100.
    const int hundreds = std::clamp((weight + 50) / 100, 1, 9);
    return static_cast<QFont::Weight>(hundreds * 100);
}

QFont ResizedFont(const QFont& font, int height, int weight) {
    QFont resized(font);
    resized.setWeight(ToQtWeight(weight));
    // A negative height is the em size in pixels, e.g. -12 gives 12 px; zero keeps the font's
    // size.
    if (height < 0) {
        resized.setPixelSize(-height);
    } else if (height > 0) {
        // A cell height: scale the em so that ascent plus descent come to `height`.
        QFont probe(resized);
        probe.setPixelSize(100);
        const qreal cell = QFontMetricsF(probe).height();
        // With a line height of 116 px at 100 px, a height of 29 gives round(2900 / 116) = 25 px.
        // A zero cell keeps the height as given, and the result is never below 1.
        const int pixels = cell > 0 ? static_cast<int>(std::lround(height * 100 / cell)) : height;
        resized.setPixelSize(std::max(1, pixels));
    }
    return resized;
}

std::vector<std::string> TextFontProblems(const std::string& subject, const QFont& font,
                                          const QStringList& families, const std::wstring& text) {
    std::vector<std::string> problems;
    // QFontInfo reports the family Qt actually chose, which may be none of those asked for.
    const QString family = QFontInfo(font).family();
    if (!families.contains(family, Qt::CaseInsensitive)) {
        std::string asked;
        for (const QString& name : families) {
            asked += (asked.empty() ? "'" : ", '") + name.toStdString() + "'";
        }
        problems.push_back(subject + ": font family '" + family.toStdString() + "' is not one of " +
                           asked);
    }
    const QRawFont raw = QRawFont::fromFont(font);
    std::set<wchar_t> reported;
    for (const wchar_t c : text) {
        if (c < 0x20 || c == 0x7F) continue;  // line breaks and tabs draw no glyph
        // Each missing character is reported once, however often it occurs.
        if (raw.supportsCharacter(static_cast<uint>(c)) || !reported.insert(c).second) continue;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        problems.push_back(subject + ": '" + family.toStdString() + "' has no glyph for " + code);
    }
    return problems;
}

}  // namespace ui::qt

#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QStringList>
#include <string>
#include <vector>

#include "ui/DialogTemplate.h"
#include "ui/DialogUnits.h"

namespace ui::qt {

// The families a dialog asks for, best first: its template's face, then the faces that stand in
// for it on Linux (metric-compatible Liberation Sans, then DejaVu Sans, which every Debian has).
QStringList DialogFontFamilies(const DialogTemplate& dialogTemplate);

// The dialog's font: the first installed of `families` at the template's point size, which Qt
// turns into logical pixels through the screen's logical DPI.
QFont DialogFont(const QStringList& families, int pointSize);

// Dialog base units measured on `font` as the platform measures them, in the logical pixels of
// `device` (the primary screen when null).
DialogBaseUnits MeasureBaseUnits(const QFont& font, const QPaintDevice* device = nullptr);

// `font` with a height in logical pixels as a LOGFONT gives it (negative: the characters'
// height; positive: the cell's, ascent plus descent; zero: unchanged) and a weight from 100 to
// 1000 (0: normal), bold from 700 on.
QFont ResizedFont(const QFont& font, int height, int weight);
QFont::Weight ToQtWeight(int weight);

// What keeps `font` from drawing `text` as it is, each as "`subject`: ...": the family Qt
// resolved is none of `families`, or that font lacks a glyph of a character of the text.
std::vector<std::string> TextFontProblems(const std::string& subject, const QFont& font,
                                          const QStringList& families, const std::wstring& text);

}  // namespace ui::qt

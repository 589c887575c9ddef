#pragma once

// Maps the fonts the screens and the printed pages name to the Noto CJK
// fonts: "ＭＳ Ｐゴシック" and "ＭＳ ゴシック" to Noto Sans CJK JP, "ＭＳ 明朝" to
// Noto Serif CJK JP. Each program calls it once, after creating its
// application object.
void installFontSubstitutes();

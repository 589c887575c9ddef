#include "platform/cp932.h"

#include <QStringEncoder>

QByteArray to_cp932(const QString& text)
{
    // Characters that JIS and the Windows code page place differently: write
    // them as the Windows code page has them.
    static const char16_t kFold[][2] = {
        {0x301C, 0xFF5E}, {0x2016, 0x2225}, {0x2212, 0xFF0D}, {0x2014, 0x2015}, {0x00A2, 0xFFE0},
        {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}, {0x00A5, u'\\'}, {0x203E, u'~'},
    };
    QString s = text;
    for (const auto& f : kFold)
        s.replace(QChar(f[0]), QChar(f[1]));

    QStringEncoder enc("Shift_JIS");
    QByteArray out = enc.encode(s);
    // The converter substitutes FC FC for what the code page lacks; write "?".
    QByteArray result;
    result.reserve(out.size());
    for (qsizetype i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead && i + 1 < out.size()) {
            if (b == 0xFC && static_cast<unsigned char>(out[i + 1]) == 0xFC)
                result += '?';
            else
                result += out.mid(i, 2);
            ++i;
        } else {
            result += out[i];
        }
    }
    return result;
}

#include "document/MemoUtf8.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

template <bool Escaped> constexpr bool isPlain(char16_t u)
{
    return u < 0x80 && (!Escaped || (u != u'\\' && u != u'\r' && u != u'\n'));
}

// Copies the run of ASCII that goes out as it is from c on, eight at a time
// where it can; where the run ends.
template <bool Escaped>
const char16_t *copyPlainAscii(const char16_t *c, const char16_t *end, char *&to)
{
#ifdef __SSE2__
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    const __m128i backslash = _mm_set1_epi16('\\');
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lf = _mm_set1_epi16('\n');
    const __m128i all = _mm_set1_epi16(-1);
    while (end - c >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
        __m128i special =
            _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128()), all);
        if constexpr (Escaped) {
            special = _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi16(units, backslash),
                                                         _mm_or_si128(_mm_cmpeq_epi16(units, cr),
                                                                      _mm_cmpeq_epi16(units, lf))));
        }
        if (_mm_movemask_epi8(special))
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(to), _mm_packus_epi16(units, units));
        to += 8;
        c += 8;
    }
#endif
    for (; c != end && isPlain<Escaped>(*c); ++c)
        *to++ = char(*c);
    return c;
}

constexpr bool isSeparator(char16_t u)
{
    return u == QChar::LineSeparator || u == QChar::ParagraphSeparator;
}

} // namespace

template <bool Escaped>
char *MemoUtf8::encode(const char16_t *c, const char16_t *const end, char *to)
{
    while (c != end) {
        c = copyPlainAscii<Escaped>(c, end, to);
        if (c == end)
            break;
        const char16_t u = *c;
        if (isSeparator(u) || (Escaped && u < 0x80)) {
            // A line feed, or what the escaped form escapes.
            const char code = u == u'\\' ? '\\' : u == u'\r' ? 'r' : 'n';
            if (Escaped)
                *to++ = '\\';
            *to++ = Escaped ? code : '\n';
            ++c;
            continue;
        }
        const char16_t *const run = c;
        while (c != end && *c >= 0x80 && !isSeparator(*c))
            ++c;
        const bool split = c == end && QChar::isHighSurrogate(c[-1]);
        to = m_utf8.appendToBuffer(to, QStringView(run, c - (split ? 1 : 0)));
        if (split)
            m_held = c[-1];
    }
    return to;
}

void MemoUtf8::append(QByteArray &out, QStringView piece)
{
    const qsizetype used = out.size();
    out.resize(used + mostBytes(piece.size()));
    char *to = out.data() + used;
    const char16_t *c = piece.utf16();
    const char16_t *const end = c + piece.size();
    if (m_held) {
        const bool whole = c != end && QChar::isLowSurrogate(*c);
        const char16_t pair[] = {m_held, whole ? *c : u'\0'};
        to = m_utf8.appendToBuffer(to, QStringView(pair, whole ? 2 : 1));
        m_held = 0;
        if (whole)
            ++c;
    }
    to = m_escaped ? encode<true>(c, end, to) : encode<false>(c, end, to);
    out.truncate(to - out.constData());
}

void MemoUtf8::finish(QByteArray &out)
{
    if (m_held)
        out += m_utf8(QStringView(&m_held, 1));
    m_held = 0;
}

#pragma once

#include <QByteArray>
#include <QStringEncoder>
#include <QStringView>

// The memo's text as UTF-8, a piece at a time as its editor hands it out,
// with the editor's line and paragraph separators (how it joins lines) as
// line feeds. Escaped, for a file that keeps each text to one line, it has
// backslash, CR and LF escaped too. A surrogate pair split between two
// pieces is kept whole.
class MemoUtf8
{
public:
    enum class Form { Plain, Escaped };
    explicit MemoUtf8(Form form) : m_escaped(form == Form::Escaped) {}

    // The most bytes a piece of so many UTF-16 units adds.
    static constexpr qsizetype mostBytes(qsizetype units) { return 3 * units + 4; }

    void append(QByteArray &out, QStringView piece);
    // What is held back at the memo's end.
    void finish(QByteArray &out);

private:
    template <bool Escaped> char *encode(const char16_t *c, const char16_t *end, char *to);

    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    char16_t m_held = 0;
    bool m_escaped;
};

/*
 * Runs the text split's regular expressions through PCRE2 directly, on either 8-bit or 16-bit code
 * units. Pcre<W> gathers one width's PCRE2 functions and types. PcreEngine<W> owns the compiled
 * pattern, match data, match context and JIT stack built from them. TextRegex chooses the width in
 * compile() and keeps the engine behind the abstract Engine. compile() must succeed before find():
 * a failed compile drops the engine, so find() then reports Failed.
 */
#include "tools/text/textregex.h"

#include "tools/text/strictdecoder.h"

// With width 0, pcre2.h declares each width's functions only under their suffixed names, so every
// call below names its width.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

namespace {

QString pcreMessage(int code)
{
    PCRE2_UCHAR8 text[256];
    // The call returns the message length without its terminator, or a negative code when the
    // number is unknown or the buffer is too small; in that case only the number is shown.
    const int n = pcre2_get_error_message_8(code, text, sizeof text);
    return n > 0 ? QString::fromUtf8(reinterpret_cast<const char *>(text), n) : QStringLiteral("PCRE2 %1").arg(code);
}

// The functions and types of one code-unit width of PCRE2.
template<int Width>
struct Pcre;

// Maps one width's suffixed PCRE2 names onto the same member names, so PcreEngine is written once
// for both widths.
#define TESSELLON_PCRE_WIDTH(W)                                                  \
    template<>                                                                   \
    struct Pcre<W>                                                               \
    {                                                                            \
        using Code = pcre2_code_##W;                                             \
        using Data = pcre2_match_data_##W;                                       \
        using Context = pcre2_match_context_##W;                                 \
        using Stack = pcre2_jit_stack_##W;                                       \
        using Unit = PCRE2_UCHAR##W;                                             \
        static constexpr auto compile = &pcre2_compile_##W;                      \
        static constexpr auto jitCompile = &pcre2_jit_compile_##W;               \
        static constexpr auto codeFree = &pcre2_code_free_##W;                   \
        static constexpr auto dataCreate = &pcre2_match_data_create_from_pattern_##W; \
        static constexpr auto dataFree = &pcre2_match_data_free_##W;             \
        static constexpr auto contextCreate = &pcre2_match_context_create_##W;   \
        static constexpr auto contextFree = &pcre2_match_context_free_##W;       \
        static constexpr auto stackCreate = &pcre2_jit_stack_create_##W;         \
        static constexpr auto stackAssign = &pcre2_jit_stack_assign_##W;         \
        static constexpr auto stackFree = &pcre2_jit_stack_free_##W;             \
        static constexpr auto match = &pcre2_match_##W;                          \
        static constexpr auto ovector = &pcre2_get_ovector_pointer_##W;          \
    };

// Only the two widths TextRegex uses: 8 for Units::Utf8, 16 for Units::Utf16.
TESSELLON_PCRE_WIDTH(8)
TESSELLON_PCRE_WIDTH(16)
#undef TESSELLON_PCRE_WIDTH

} // namespace

// Lets TextRegex hold an engine of either width behind one pointer.
class TextRegex::Engine
{
public:
    virtual ~Engine() = default;
    /// 0, or the PCRE2 error code with the offset in code units.
    virtual int compile(const void *pattern, size_t length, size_t &errorOffset) = 0;
    /// 1 match, 0 none, or a negative PCRE2 error code.
    virtual int find(const void *subject, size_t length, size_t from, size_t &start, size_t &end) = 0;
};

namespace {

template<int Width>
class PcreEngine : public TextRegex::Engine
{
    using P = Pcre<Width>;

public:
    // Frees only what compile() managed to create; any pointer it never set stays null.
    ~PcreEngine() override
    {
        if (m_context)
            P::contextFree(m_context);
        if (m_stack)
            P::stackFree(m_stack);
        if (m_data)
            P::dataFree(m_data);
        if (m_code)
            P::codeFree(m_code);
    }

    int compile(const void *pattern, size_t length, size_t &errorOffset) override
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        // As QRegularExpression compiles a pattern given no options.
        m_code = P::compile(static_cast<const typename P::Unit *>(pattern), length, PCRE2_UTF, &error, &offset, nullptr);
        if (!m_code) {
            errorOffset = offset;
            return error;
        }
        m_data = P::dataCreate(m_code, nullptr);
        m_context = P::contextCreate(nullptr);
        // The compiled pattern stays in m_code, and the destructor frees it along with whatever
        // else was made.
        if (!m_data || !m_context)
            return PCRE2_ERROR_NOMEMORY;
        // JIT as Qt runs it, with a stack that may grow as far as Qt lets its own.
        if (P::jitCompile(m_code, PCRE2_JIT_COMPLETE) == 0) {
            // Reached only after JIT compilation succeeds; otherwise no stack is made and matching
            // runs through the interpreter. If stack creation fails, the context keeps PCRE2's
            // default JIT stack.
            m_stack = P::stackCreate(32 * 1024, 512 * 1024, nullptr);
            if (m_stack)
                P::stackAssign(m_context, nullptr, m_stack);
        }
        return 0;
    }

    int find(const void *subject, size_t length, size_t from, size_t &start, size_t &end) override
    {
        // PCRE2_NO_UTF_CHECK skips the validity pass over the subject, since the caller has
        // already made that check.
        const int r = P::match(m_code, static_cast<const typename P::Unit *>(subject), length, from,
                               PCRE2_NO_UTF_CHECK, m_data, m_context);
        if (r == PCRE2_ERROR_NOMATCH)
            return 0;
        if (r < 0)
            return r;
        // Pair 0 of the output vector is the whole match, start inclusive and end exclusive, in
        // code units; matching "ab" in "xxab" gives 2 and 4.
        const PCRE2_SIZE *v = P::ovector(m_data);
        start = v[0];
        end = v[1];
        return 1;
    }

private:
    typename P::Code *m_code = nullptr;
    typename P::Data *m_data = nullptr;
    typename P::Context *m_context = nullptr;
    typename P::Stack *m_stack = nullptr;
};

} // namespace

TextRegex::TextRegex() = default;

TextRegex::~TextRegex() = default;

bool TextRegex::compile(const QString &pattern, Units units)
{
    // Each call starts from a cleared error and replaces any engine left by an earlier compile.
    m_error.clear();
    m_errorOffset = 0;
    size_t offset = 0;
    int error = 0;
    if (units == Units::Utf16) {
        m_engine = std::make_unique<PcreEngine<16>>();
        // utf16() is the string's own 16-bit storage, so both the length and the error offset are
        // already in 16-bit units.
        error = m_engine->compile(pattern.utf16(), size_t(pattern.size()), offset);
        m_errorOffset = qint32(offset);
    } else {
        // UTF-8 cannot hold it, so neither can text that is.
        if (hasLoneSurrogate(pattern)) {
            m_error = QStringLiteral("正则表达式中有不成对的代理字符");
            m_engine.reset();
            return false;
        }
        const QByteArray utf8 = pattern.toUtf8();
        m_engine = std::make_unique<PcreEngine<8>>();
        error = m_engine->compile(utf8.constData(), size_t(utf8.size()), offset);
        // PCRE2 reports a byte offset here; decoding the bytes before it gives the count in 16-bit
        // units. For the pattern "é(", an error at byte 3 decodes the two bytes of é and the one
        // of "(", so the offset becomes 2.
        m_errorOffset = QString::fromUtf8(utf8.constData(), int(qMin<size_t>(offset, size_t(utf8.size())))).size();
    }
    if (error != 0) {
        m_error = pcreMessage(error);
        m_engine.reset();
        return false;
    }
    return true;
}

TextRegex::Found TextRegex::find(const void *subject, qint64 length, qint64 from, qint64 &start, qint64 &end)
{
    if (!m_engine) {
        m_error = QStringLiteral("正则表达式没有编译");
        return Found::Failed;
    }
    size_t s = 0;
    size_t e = 0;
    // PCRE2 takes no null pointer, not even for an empty subject.
    static const char empty[2] = {};
    // The length is passed through unchanged. A null subject with length 0, as checkOptions
    // passes, tests the pattern against empty text.
    const int r = m_engine->find(subject ? subject : empty, size_t(length), size_t(from), s, e);
    if (r < 0) {
        m_error = pcreMessage(r);
        return Found::Failed;
    }
    if (r == 0)
        return Found::NoMatch;
    start = qint64(s);
    end = qint64(e);
    return Found::Match;
}

#pragma once

#include "tarnivel/pagecopy.h"
#include "tarnivel/pdfwrite.h"

#include <qpdf/PDFVersion.hh>

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

class InputSource;
class ClosedFileInputSource;
class QPDF;
class QPDFWriter;

namespace tarnivel {

/// A source in which no page can be found: nothing of it could be split or
/// merged, so it is refused rather than taken as an empty document.
class NoPagesError : public std::runtime_error
{
public:
    NoPagesError()
        : std::runtime_error("no page found")
    {
    }
};

/// Most pages one cut may write; beyond it the call fails before any work.
constexpr std::int64_t kMaxCutPages = 200000;
/// Most page indexes one extraction may list.
constexpr std::int64_t kMaxExtractPages = 1000000;

/// One source document opened for taking pages out of it (a split handle).
class SplitDocument
{
public:
    static constexpr std::uint32_t kMagic = 0x54534c50; // checked on every call

    SplitDocument(const std::string &path, const std::string &password);
    ~SplitDocument();

    int pageCount() const;
    int extract(const std::string &outPath, const std::vector<int> &indexes);
    int cut(const std::string &outPath, int horizontal, int vertical);

    const std::uint32_t magic = kMagic;
    std::mutex lock;

private:
    void configure(QPDFWriter &writer);
    PdfOutput output(const std::string &path, int pages) const;

    FileId m_id;
    std::string m_password; // what opened the source: "" when it needs none
    std::unique_ptr<QPDF> m_pdf;
    std::unique_ptr<SourcePages> m_pages;
};

/// An output document built from whole source documents (a merge handle).
class MergeDocument
{
public:
    static constexpr std::uint32_t kMagic = 0x474d4c50;

    MergeDocument();
    ~MergeDocument();

    int append(const std::string &path, const std::string &password);
    int save(const std::string &outPath);

    const std::uint32_t magic = kMagic;
    std::mutex lock;

private:
    struct Source;

    std::unique_ptr<QPDF> m_out;
    std::unique_ptr<PageAppender> m_appender;
    std::vector<std::unique_ptr<Source>> m_sources;
    std::vector<FileId> m_inputs;
    QPDF *m_encryption = nullptr;
    bool m_encryptionNeedsPassword = false;
    std::string m_encryptionPassword;
    PDFVersion m_version;
};

} // namespace tarnivel

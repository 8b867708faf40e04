#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QPDF;
class QPDFAcroFormDocumentHelper;

namespace tarnivel {

/// A source document's page list and the helpers that copying its pages
/// needs, made once per source.
class SourcePages
{
public:
    explicit SourcePages(QPDF &pdf);
    ~SourcePages();

    QPDF &pdf() const { return m_pdf; }
    const std::vector<QPDFObjectHandle> &pages() const { return m_pages; }
    int count() const { return int(m_pages.size()); }

    /// Drops from the page's resources what its content does not use, when
    /// the document shares resources between pages (once per page).
    void pruneResources(int index);
    /// The form helper, or null when the document has no form.
    QPDFAcroFormDocumentHelper *forms();
    bool hasPageLabels();

private:
    bool sharesResources();

    QPDF &m_pdf;
    std::vector<QPDFObjectHandle> m_pages;
    std::vector<bool> m_pruned;
    int m_shared = -1;
    int m_labels = -1;
    bool m_formsChecked = false;
    std::unique_ptr<QPDFAcroFormDocumentHelper> m_forms;
};

/// Appends pages of source documents to an output document, keeping their
/// annotations, form fields, links between copied pages and page labels.
class PageAppender
{
public:
    explicit PageAppender(QPDF &out);
    ~PageAppender();

    /// Appends the pages at indexes, in order. On an exception the output's
    /// page list and form fields are as they were before the call.
    void append(SourcePages &source, const std::vector<int> &indexes);
    /// Writes what the appended pages need at document level (page labels).
    void finish();

    int pageCount() const { return m_outPages; }

private:
    QPDF &m_out;
    std::unique_ptr<QPDFAcroFormDocumentHelper> m_outForms;
    std::vector<QPDFObjectHandle> m_labels;
    bool m_anyLabels = false;
    int m_outPages = 0;
};

/// Copies the source's optional content (layers and which of them are shown)
/// into out, after the pages that use it were copied; a second document's
/// layers join those already there.
void copyOptionalContent(QPDF &out, QPDF &source);

/// The explicit destination (an array whose first item is a page) that a
/// link annotation or an outline item leads to in its own document, resolving
/// named destinations and GoTo actions; null when there is none.
QPDFObjectHandle linkDestination(QPDF &pdf, QPDFObjectHandle annotation);

} // namespace tarnivel

/*
 * Copies chosen pages from source PDFs into an output document with qpdf, carrying along form
 * fields, links between copied pages, optional content and page labels. SourcePages wraps one
 * source: it pushes inherited attributes onto its pages, caches the form helper and whether labels
 * exist, and, only when pages share resource dictionaries, prunes a page's resources to the names
 * its content uses before the page is copied. PageAppender::append adds each listed page, copies
 * it and fixes its annotations, then relinks links, merges optional content and form display keys,
 * and gathers label entries. If anything throws, it removes the pages it added and trims the form
 * fields back. finish must follow the last append to write /PageLabels.
 */
#include "tarnivel/pagecopy.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/Pl_String.hh>

#include <list>
#include <set>

namespace tarnivel {

namespace {

// Resolves a destination name. A name object is looked up in the catalog's /Dests dictionary; any
// other value is read as a UTF-8 key into the /Names /Dests name tree. The result is null when
// neither holds it.
QPDFObjectHandle lookupNamedDestination(QPDF &pdf, QPDFObjectHandle name)
{
    QPDFObjectHandle root = pdf.getRoot();
    if (name.isName()) {
        QPDFObjectHandle dests = root.getKey("/Dests");
        if (dests.isDictionary())
            return dests.getKey(name.getName());
        return QPDFObjectHandle::newNull();
    }
    QPDFObjectHandle names = root.getKey("/Names");
    QPDFObjectHandle tree = names.isDictionary() ? names.getKey("/Dests") : QPDFObjectHandle::newNull();
    QPDFObjectHandle found;
    if (tree.isDictionary()) {
        QPDFNameTreeObjectHelper helper(tree, pdf, false);
        // findObject returns false when the key is absent, leaving found unused.
        if (helper.findObject(name.getUTF8Value(), found))
            return found;
    }
    return QPDFObjectHandle::newNull();
}

// A fresh copy of a destination array's direct items for another document.
QPDFObjectHandle destinationFor(QPDFObjectHandle page, QPDFObjectHandle source)
{
    // The target-document page takes the place of the source page reference at index 0, which is
    // why the loop starts at 1.
    QPDFObjectHandle dest = QPDFObjectHandle::newArray();
    dest.appendItem(page);
    const int n = source.getArrayNItems();
    for (int i = 1; i < n; ++i) {
        QPDFObjectHandle item = source.getArrayItem(i);
        // Names, numbers and nulls are rebuilt from their text, so the copy is tied to no source
        // object. Any other item becomes null, which keeps the positions of the view parameters:
        // [p /XYZ 0 792 null] becomes [copy /XYZ 0 792 null].
        if (item.isName() || item.isNumber() || item.isNull())
            dest.appendItem(QPDFObjectHandle::parse(item.unparse()));
        else
            dest.appendItem(QPDFObjectHandle::newNull());
    }
    return dest;
}

// Points the copied links of copied pages at the copies of their target pages.
// Copying a page leaves a link to a page not copied yet as a null, and turns
// no named destination into one of the new document.
void relinkPages(QPDF &source, const std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> &pairs,
                 const std::map<QPDFObjGen, QPDFObjectHandle> &copies)
{
    // Each pair is a source page and its copy in the output.
    for (auto pair : pairs) {
        QPDFObjectHandle from = pair.first.getKey("/Annots");
        QPDFObjectHandle to = pair.second.getKey("/Annots");
        // Annotations are matched by position, so both arrays must have the same length; on a
        // mismatch the whole page is skipped.
        if (!from.isArray() || !to.isArray() || from.getArrayNItems() != to.getArrayNItems())
            continue;
        const int n = from.getArrayNItems();
        for (int i = 0; i < n; ++i) {
            QPDFObjectHandle annotation = from.getArrayItem(i);
            QPDFObjectHandle copy = to.getArrayItem(i);
            if (!annotation.isDictionary() || !copy.isDictionary())
                continue;
            QPDFObjectHandle dest = linkDestination(source, annotation);
            if (dest.isNull())
                continue;
            // Looked up by the source page's object id. A link to a page outside this append keeps
            // whatever the copy already holds.
            const auto target = copies.find(dest.getArrayItem(0).getObjGen());
            if (target == copies.end())
                continue;
            QPDFObjectHandle fixed = destinationFor(target->second, dest);
            QPDFObjectHandle action = copy.getKey("/A");
            // Without a usable action, an explicit /Dest is written and /A is removed, so the
            // fixed array is the only target. Otherwise the action's /D is replaced and its other
            // keys stay.
            if (copy.hasKey("/Dest") || !action.isDictionary()) {
                copy.replaceKey("/Dest", fixed);
                copy.removeKey("/A");
            } else {
                action.replaceKey("/D", fixed);
            }
        }
    }
}

// PDF whitespace and delimiter bytes end a name token. Every other byte belongs to it, including
// '#'.
bool isRegularByte(unsigned char c)
{
    switch (c) {
    case 0: case '\t': case '\n': case '\f': case '\r': case ' ':
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return false;
    default:
        return true;
    }
}

// Value of a hexadecimal digit; -1 for any other byte.
int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Every name token in decoded content, with its "#xx" escapes resolved. Names
// inside strings, comments or inline image data come along too; that only
// keeps a resource that is not needed, never drops one that is.
void collectNames(const std::string &content, std::set<std::string> &names)
{
    const size_t n = content.size();
    size_t i = 0;
    // Each '/' starts a token, and i moves past the token before the next search.
    while ((i = content.find('/', i)) != std::string::npos) {
        std::string name = "/";
        ++i;
        while (i < n && isRegularByte(static_cast<unsigned char>(content[i]))) {
            const unsigned char c = static_cast<unsigned char>(content[i]);
            // An escape is resolved only when two hex digits follow, so "/F#31" becomes "/F1"
            // while a lone '#' stays literal.
            if (c == '#' && i + 2 < n && hexValue(content[i + 1]) >= 0 && hexValue(content[i + 2]) >= 0) {
                name += char(hexValue(content[i + 1]) * 16 + hexValue(content[i + 2]));
                i += 3;
            } else {
                name += char(c);
                ++i;
            }
        }
        // A slash followed directly by a delimiter yields just "/". Lookups use whole keys, so
        // this entry matches none of them.
        names.insert(name);
    }
}

// The decoded content of a page (all its streams) or of a form XObject; false
// when some of it cannot be decoded.
bool contentOf(QPDFObjectHandle object, std::string &content)
{
    std::vector<QPDFObjectHandle> streams;
    if (object.isStream()) {
        streams.push_back(object);
    } else {
        QPDFObjectHandle contents = object.getKey("/Contents");
        if (contents.isStream())
            streams.push_back(contents);
        else if (contents.isArray())
            streams = contents.getArrayAsVector();
    }
    for (QPDFObjectHandle stream : streams) {
        if (!stream.isStream())
            continue;
        // Pl_String appends to content, so every stream adds onto the text gathered so far.
        Pl_String sink("content", nullptr, content);
        if (!stream.pipeStreamData(&sink, 0, qpdf_dl_generalized, true))
            return false;
        // The newline keeps a token at the end of one stream apart from the start of the next.
        // Without it, "/F1" followed by "Tf" would read as "/F1Tf" and /F1 would be dropped.
        content += '\n';
    }
    return true;
}

// Drops from the resources of a page or form XObject every entry whose name
// its content does not mention, then does the same inside the forms it keeps.
// A dictionary is copied before it is changed, so other users of a shared one
// keep theirs whole.
void pruneResourcesOf(QPDFObjectHandle object, std::set<QPDFObjGen> &visited)
{
    // visited stops a form reached twice, or a cycle of forms, from being scanned again.
    if (object.isIndirect() && !visited.insert(object.getObjGen()).second)
        return;
    QPDFObjectHandle owner = object.isStream() ? object.getDict() : object;
    QPDFObjectHandle resources = owner.getKey("/Resources");
    if (!resources.isDictionary())
        return;
    std::string content;
    // Content that cannot be decoded leaves every resource in place.
    if (!contentOf(object, content))
        return;
    std::set<std::string> used;
    collectNames(content, used);

    resources = resources.shallowCopy();
    // Categories that are not dictionaries, such as a /ProcSet array, are left untouched.
    for (const std::string &category : resources.getKeys()) {
        QPDFObjectHandle entries = resources.getKey(category);
        if (!entries.isDictionary())
            continue;
        // Each category gets a new dictionary instead of being edited in place.
        QPDFObjectHandle kept = QPDFObjectHandle::newDictionary();
        for (const std::string &key : entries.getKeys()) {
            // Default colour spaces apply without being named.
            const bool implicit = category == "/ColorSpace"
                && (key == "/DefaultGray" || key == "/DefaultRGB" || key == "/DefaultCMYK");
            // For example, content "/F1 12 Tf" keeps /Font /F1 and drops an unused /F2.
            if (implicit || used.count(key))
                kept.replaceKey(key, entries.getKey(key));
        }
        resources.replaceKey(category, kept);
        // Only forms that survived pruning are descended into, each with its own content and
        // resources.
        if (category == "/XObject") {
            for (const std::string &key : kept.getKeys()) {
                QPDFObjectHandle x = kept.getKey(key);
                if (x.isFormXObject())
                    pruneResourcesOf(x, visited);
            }
        }
    }
    owner.replaceKey("/Resources", resources);
}

} // namespace

namespace {

// Two indirect objects match by object id; any other pair matches by its unparsed text.
bool holds(QPDFObjectHandle array, QPDFObjectHandle item)
{
    for (QPDFObjectHandle x : array.aitems()) {
        if (x.isIndirect() && item.isIndirect() ? x.getObjGen() == item.getObjGen() : x.unparse() == item.unparse())
            return true;
    }
    return false;
}

// The check runs against the growing array, so a value repeated within items is added only once.
void appendMissing(QPDFObjectHandle to, QPDFObjectHandle items)
{
    if (!items.isArray())
        return;
    for (QPDFObjectHandle item : items.aitems()) {
        if (!holds(to, item))
            to.appendItem(item);
    }
}

// Returns the array under key, storing an empty one first when it is missing or not an array.
// Appending to the result therefore changes dict.
QPDFObjectHandle arrayIn(QPDFObjectHandle dict, const char *key)
{
    QPDFObjectHandle a = dict.getKey(key);
    if (!a.isArray()) {
        a = QPDFObjectHandle::newArray();
        dict.replaceKey(key, a);
    }
    return a;
}

} // namespace

void copyOptionalContent(QPDF &out, QPDF &source)
{
    QPDFObjectHandle from = source.getRoot().getKey("/OCProperties");
    // Without a /OCGs array there are no groups to carry over.
    if (!from.isDictionary() || !from.getKey("/OCGs").isArray())
        return;
    if (!from.isIndirect())
        from = source.makeIndirectObject(from);
    // The groups the copied pages name were copied with them; this maps to those copies.
    QPDFObjectHandle copy = out.copyForeignObject(from);
    QPDFObjectHandle to = out.getRoot().getKey("/OCProperties");
    // An output without usable properties simply takes the copy as its own.
    if (!to.isDictionary() || !to.getKey("/OCGs").isArray()) {
        out.getRoot().replaceKey("/OCProperties", copy);
        return;
    }
    // Same object when this source's properties were installed by an earlier call; nothing is left
    // to merge.
    if (to.getObjGen() == copy.getObjGen())
        return;
    // A second document's groups join the first's, each keeping whether it is shown.
    QPDFObjectHandle groups = copy.getKey("/OCGs");
    QPDFObjectHandle dFrom = copy.getKey("/D");
    if (!dFrom.isDictionary())
        dFrom = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle dTo = to.getKey("/D");
    if (!dTo.isDictionary()) {
        dTo = QPDFObjectHandle::newDictionary();
        to.replaceKey("/D", dTo);
    }
    // /BaseState /OFF hides every group not listed in /ON; any other state shows every group not
    // listed in /OFF.
    const bool fromOff = dFrom.getKey("/BaseState").isNameAndEquals("/OFF");
    const bool toOff = dTo.getKey("/BaseState").isNameAndEquals("/OFF");
    QPDFObjectHandle on = dFrom.getKey("/ON");
    QPDFObjectHandle off = dFrom.getKey("/OFF");
    for (QPDFObjectHandle group : groups.aitems()) {
        if (holds(to.getKey("/OCGs"), group))
            continue;
        arrayIn(to, "/OCGs").appendItem(group);
        // Example: a source with BaseState /OFF shows a group only if the group is in its /ON
        // array. A source with the default state hides a group only if the group is in its /OFF
        // array.
        const bool shown = fromOff ? on.isArray() && holds(on, group) : !(off.isArray() && holds(off, group));
        // A group is recorded only where it differs from the output's base state: shown groups go
        // in /ON under an OFF base, and hidden groups go in /OFF otherwise.
        if (shown && toOff)
            arrayIn(dTo, "/ON").appendItem(group);
        else if (!shown && !toOff)
            arrayIn(dTo, "/OFF").appendItem(group);
    }
    if (dFrom.getKey("/Locked").isArray())
        appendMissing(arrayIn(dTo, "/Locked"), dFrom.getKey("/Locked"));
    if (dFrom.getKey("/Order").isArray())
        appendMissing(arrayIn(dTo, "/Order"), dFrom.getKey("/Order"));
}

QPDFObjectHandle linkDestination(QPDF &pdf, QPDFObjectHandle annotation)
{
    // Only /Link annotations lead anywhere here.
    if (!annotation.isDictionary() || !annotation.getKey("/Subtype").isNameAndEquals("/Link"))
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle dest = annotation.getKey("/Dest");
    // /Dest takes precedence; otherwise only a GoTo action's /D counts.
    if (dest.isNull()) {
        QPDFObjectHandle action = annotation.getKey("/A");
        if (!action.isDictionary() || !action.getKey("/S").isNameAndEquals("/GoTo"))
            return QPDFObjectHandle::newNull();
        dest = action.getKey("/D");
    }
    // A name leads to an array or to a dictionary holding it under /D.
    for (int step = 0; step < 3; ++step) {
        // An array counts only when its first item is a page object; any other array gives null.
        if (dest.isArray()) {
            if (dest.getArrayNItems() > 0 && dest.getArrayItem(0).isPageObject())
                return dest;
            return QPDFObjectHandle::newNull();
        }
        if (dest.isDictionary())
            dest = dest.getKey("/D");
        else if (dest.isName() || dest.isString())
            dest = lookupNamedDestination(pdf, dest);
        else
            break;
    }
    // Three steps cover a name, then the dictionary it names, then that dictionary's /D array.
    // Longer chains and cycles end here.
    return QPDFObjectHandle::newNull();
}

SourcePages::SourcePages(QPDF &pdf)
    : m_pdf(pdf)
{
    // Inherited boxes and resources move onto the pages, so that each page
    // can be copied, pruned and measured on its own.
    QPDFPageDocumentHelper(pdf).pushInheritedAttributesToPage();
    // Page indexes used by callers refer to this list, in document order.
    m_pages = pdf.getAllPages();
    // One flag per page, so each page is pruned at most once.
    m_pruned.assign(m_pages.size(), false);
}

SourcePages::~SourcePages() = default;

bool SourcePages::sharesResources()
{
    // m_shared is -1 until computed, then 0 or 1.
    if (m_shared >= 0)
        return m_shared != 0;
    // Shared resource dictionaries mean a page's copy would drag along what
    // the other pages use; only then is the content worth scanning.
    m_shared = 0;
    // Object ids of indirect resource and XObject dictionaries already met; meeting one a second
    // time means it is shared. Direct dictionaries never count.
    std::set<QPDFObjGen> seen;
    std::set<QPDFObjGen> visited;
    // Starts with the pages; form XObjects are appended as they are found, so their resources are
    // checked too.
    std::list<QPDFObjectHandle> queue(m_pages.begin(), m_pages.end());
    while (!queue.empty() && !m_shared) {
        QPDFObjectHandle node = queue.front();
        queue.pop_front();
        if (node.isIndirect() && !visited.insert(node.getObjGen()).second)
            continue;
        QPDFObjectHandle dict = node.isStream() ? node.getDict() : node;
        if (!dict.isDictionary())
            continue;
        QPDFObjectHandle resources = dict.getKey("/Resources");
        if (resources.isIndirect() && !seen.insert(resources.getObjGen()).second) {
            m_shared = 1;
            break;
        }
        if (!resources.isDictionary())
            continue;
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (xobjects.isIndirect() && !seen.insert(xobjects.getObjGen()).second) {
            m_shared = 1;
            break;
        }
        if (!xobjects.isDictionary())
            continue;
        for (const std::string &key : xobjects.getKeys()) {
            QPDFObjectHandle x = xobjects.getKey(key);
            // Forms are queued so that sharing below the page level is found as well.
            if (x.isFormXObject())
                queue.push_back(x);
        }
    }
    return m_shared != 0;
}

void SourcePages::pruneResources(int index)
{
    if (m_pruned[size_t(index)] || !sharesResources())
        return;
    // Set before pruning, so a page whose pruning throws is not tried again.
    m_pruned[size_t(index)] = true;
    try {
        // A fresh set for each page, so a form used by several pages is visited again for each of
        // them.
        std::set<QPDFObjGen> visited;
        pruneResourcesOf(m_pages[size_t(index)], visited);
    } catch (std::exception &) {
        // Content that cannot be read keeps all its resources: larger, not broken.
    }
}

QPDFAcroFormDocumentHelper *SourcePages::forms()
{
    // Checked only once; a document without a form keeps returning null.
    if (!m_formsChecked) {
        m_formsChecked = true;
        auto helper = std::make_unique<QPDFAcroFormDocumentHelper>(m_pdf);
        if (helper->hasAcroForm())
            m_forms = std::move(helper);
    }
    return m_forms.get();
}

bool SourcePages::hasPageLabels()
{
    // Cached as -1 unknown, 0 or 1.
    if (m_labels < 0)
        m_labels = QPDFPageLabelDocumentHelper(m_pdf).hasPageLabels() ? 1 : 0;
    return m_labels != 0;
}

PageAppender::PageAppender(QPDF &out)
    : m_out(out)
{
}

PageAppender::~PageAppender() = default;

void PageAppender::append(SourcePages &source, const std::vector<int> &indexes)
{
    QPDFPageDocumentHelper outPages(m_out);
    QPDFAcroFormDocumentHelper *sourceForms = source.forms();
    // The output's form helper is made on the first source that has a form, then reused.
    if (sourceForms && !m_outForms)
        m_outForms = std::make_unique<QPDFAcroFormDocumentHelper>(m_out);

    // What to undo should this source fail halfway.
    std::vector<QPDFObjectHandle> added;
    QPDFObjectHandle acroForm = m_out.getRoot().getKey("/AcroForm");
    const bool hadAcroForm = acroForm.isDictionary();
    QPDFObjectHandle fields = hadAcroForm ? acroForm.getKey("/Fields") : QPDFObjectHandle::newNull();
    // -1 means the output had no /Fields array, so there is no field count to trim back to.
    const int fieldCount = fields.isArray() ? fields.getArrayNItems() : -1;

    try {
        std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> pairs;
        std::map<QPDFObjGen, QPDFObjectHandle> copies;
        std::set<QPDFObjGen> used;
        std::vector<QPDFObjectHandle> labels;
        const bool withLabels = source.hasPageLabels();
        std::unique_ptr<QPDFPageLabelDocumentHelper> sourceLabels;
        if (withLabels)
            sourceLabels = std::make_unique<QPDFPageLabelDocumentHelper>(source.pdf());
        const int outStart = m_outPages;
        int outIndex = m_outPages;
        for (int index : indexes) {
            QPDFObjectHandle page = source.pages()[size_t(index)];
            // Sources are tracked by object id; only the first listing of a page is pruned, linked
            // and mapped.
            const bool again = !used.insert(page.getObjGen()).second;
            if (again) {
                // A page listed twice becomes two pages.
                page = QPDFPageObjectHelper(page).shallowCopyPage().getObjectHandle();
            } else {
                source.pruneResources(index);
            }
            // Adding a page from another document copies it into the output.
            outPages.addPage(QPDFPageObjectHelper(page), false);
            // qpdf returns the same copy for the same foreign object, so this gives the output
            // page that addPage made.
            QPDFObjectHandle copy = m_out.copyForeignObject(page);
            added.push_back(copy);
            if (sourceForms) {
                try {
                    m_outForms->fixCopiedAnnotations(copy, page, *sourceForms);
                } catch (std::exception &) {
                    // The page is copied with its annotations as they were.
                }
            }
            if (!again) {
                // Maps source page id to output page, for relinking.
                copies.emplace(page.getObjGen(), copy);
                pairs.emplace_back(page, copy);
            }
            if (withLabels)
                sourceLabels->getLabelsForPageRange(index, index, outIndex, labels);
            ++outIndex;
        }
        // Runs after every page is copied, so a link can point at any page in this call, whatever
        // its place in the list.
        relinkPages(source.pdf(), pairs, copies);
        // Layers hidden in the source stay hidden.
        copyOptionalContent(m_out, source.pdf());
        if (sourceForms) {
            // Keep how the source's form is shown where the output lacks it.
            QPDFObjectHandle from = source.pdf().getRoot().getKey("/AcroForm");
            QPDFObjectHandle to = m_out.getRoot().getKey("/AcroForm");
            if (from.isDictionary() && to.isDictionary()) {
                for (const char *key : {"/DA", "/Q", "/NeedAppearances"}) {
                    QPDFObjectHandle value = from.getKey(key);
                    if (!to.hasKey(key) && (value.isString() || value.isNumber() || value.isBool()))
                        to.replaceKey(key, QPDFObjectHandle::parse(value.unparse()));
                }
            }
        }
        // Example: three unlabeled pages appended after five pages add entry 5 with << /S /D /St 6
        // >>, so they show 6, 7 and 8.
        if (!withLabels && outIndex > outStart) {
            // Pages of a document without labels keep showing their position.
            QPDFObjectHandle plain = QPDFObjectHandle::newDictionary();
            plain.replaceKey("/S", QPDFObjectHandle::newName("/D"));
            plain.replaceKey("/St", QPDFObjectHandle::newInteger(outStart + 1));
            labels.push_back(QPDFObjectHandle::newInteger(outStart));
            labels.push_back(plain);
        }
        // Labels and the page count are committed only after everything above succeeded.
        m_labels.insert(m_labels.end(), labels.begin(), labels.end());
        m_anyLabels = m_anyLabels || withLabels;
        m_outPages = outIndex;
    } catch (...) {
        for (QPDFObjectHandle &page : added) {
            try {
                // Errors are swallowed so the rest of the undo still runs.
                outPages.removePage(QPDFPageObjectHelper(page));
            } catch (...) {
            }
        }
        QPDFObjectHandle nowForm = m_out.getRoot().getKey("/AcroForm");
        if (!hadAcroForm) {
            m_out.getRoot().removeKey("/AcroForm");
        } else if (fieldCount >= 0 && nowForm.isDictionary()) {
            QPDFObjectHandle nowFields = nowForm.getKey("/Fields");
            while (nowFields.isArray() && nowFields.getArrayNItems() > fieldCount)
                nowFields.eraseItem(nowFields.getArrayNItems() - 1);
        }
        // Dropped so that the next append builds a helper from the restored document.
        m_outForms.reset();
        throw;
    }
}

void PageAppender::finish()
{
    // When no source had labels, no /PageLabels is written, and any plain entries go unused.
    if (!m_anyLabels)
        return;
    QPDFObjectHandle labels = QPDFObjectHandle::newDictionary();
    // The entries come in increasing output order because appends only add at the end, as a number
    // tree's /Nums requires.
    labels.replaceKey("/Nums", QPDFObjectHandle::newArray(m_labels));
    m_out.getRoot().replaceKey("/PageLabels", labels);
}

} // namespace tarnivel

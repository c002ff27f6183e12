/*
 * Builds small PDF forms and rewrites a form's structure while its fields stay the same. The
 * builder numbers fields and kids in one pass, collecting the lists that the catalog and page need
 * at the end. The rewriter reads a finished file, gathers changed objects by number in
 * form_rewrite, and appends them in one update. Each edit reads through the earlier ones, and the
 * form's dictionary must be complete before it is put back, since that step stores a copy.
 */
#include "support/form_fixtures.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "pdf/arrays.h"
#include "pdf/lexer.h"
#include "pdf/reader.h"
#include "pdf/toolkit.h"
#include "support/pdf_check.h"
#include "support/pdf_update.h"

namespace qvtest {

// A field takes its number before its kids do: a field with two kids followed by a plain one gives
// 10, kids 11 and 12, then 13. /Fields then lists 10 and 13, or 11, 12 and 13 when the first has
// kids_listed.
pdf_builder text_field_form(const std::vector<text_field>& fields, const std::string& form, bool xfa,
                            const std::string& catalog)
{
    pdf_builder b = pdf_builder::simple(1, 200, 300);
    int next = 10;
    int widgets = 0;
    std::string listed, annots;
    const auto widget = [&](int n, const std::string& entries) {
        annots += std::to_string(n) + " 0 R ";
        // The count of widgets so far sets the height: the first spans 10 to 30, the second 35 to
        // 55, and a tenth would end at 255, still on the page.
        b.object(n, "<</Type /Annot /Subtype /Widget " + entries + " /Rect [10 " + std::to_string(10 + 25 * widgets) +
                        " 100 " + std::to_string(30 + 25 * widgets) + "] /P 3 0 R>>");
        ++widgets;
    };
    for (const text_field& f : fields) {
        const int n = next++;
        // A field without kids is listed itself even with kids_listed set, as nothing could stand
        // in its place.
        if (!f.kids_listed || f.kids.empty())
            listed += std::to_string(n) + " 0 R ";
        if (f.kids.empty()) {
            // Field and widget are one object here, so the field's entries go straight into the
            // annotation.
            widget(n, "/FT /Tx " + f.entries);
            continue;
        }
        std::string kids;
        for (const std::string& kid : f.kids) {
            const int k = next++;
            kids += std::to_string(k) + " 0 R ";
            if (f.kids_listed)
                listed += std::to_string(k) + " 0 R ";
            widget(k, "/Parent " + std::to_string(n) + " 0 R " + kid);
        }
        // Written after its kids, whose numbers are known only now, though its own number was
        // taken first so that they could name it as /Parent.
        b.object(n, "<</FT /Tx " + f.entries + " /Kids [" + kids + "]>>");
    }
    // Numbers 10 to 19 are free for fields and kids, so next may reach 20 but not pass it; one
    // more object would take Helvetica's number.
    if (next > helvetica_font)
        throw std::invalid_argument("text_field_form: more than ten fields and kids");
    b.object(1, "<</Type /Catalog /Pages 2 0 R /AcroForm <</Fields [" + listed + "] " + (xfa ? "/XFA 24 0 R " : "") +
                    form + ">> " + catalog + ">>");
    if (xfa)
        b.stream(24, "", "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"></xdp:xdp>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R /Resources <<>> /Annots [" +
                    annots + "]>>");
    b.object(helvetica_font, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    b.object(zapf_dingbats_font, "<</Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats>>");
    b.object(courier_font, "<</Type /Font /Subtype /Type1 /BaseFont /Courier>>");
    b.object(times_bold_font, "<</Type /Font /Subtype /Type1 /BaseFont /Times-Bold>>");
    return b;
}

} // namespace qvtest

namespace qvtest {
namespace {

// A reader that reads the document's objects and catalog, nothing of its pages.
class catalog_reader : public qv::pdf_reader {
public:
    bool analyze() override { return read_document(); }
};

// The new texts of a form's objects, numbered from the document's next free number.
class form_rewrite {
public:
    explicit form_rewrite(const std::string& pdf)
    {
        reader_.state.mb = std::string(pdf);
        read_ = reader_.analyze();
        // One above the highest number in use, so new objects replace none: with 1, 2 and 7 in use
        // the first new one is 8.
        for (const long n : reader_.state.object_nos)
            next_ = std::max(next_, n + 1);
    }
    bool read() const { return read_; }
    // An object's own value, as it stands after the edits so far.
    std::string body(long n)
    {
        // Edited text comes first, so a second change to an object builds on the first instead of
        // undoing it.
        const auto edited = objects_.find(n);
        return edited != objects_.end() ? edited->second : qv::object_body(reader_.object_text(n, false));
    }
    long catalog() const { return qv::integer_value(qv::field(reader_.state.root_object, 1)); }
    void set(long n, const std::string& body) { objects_[n] = body; }
    // A value moved into an object of its own: its reference.
    std::string held(const std::string& value)
    {
        // The caller must put the returned reference somewhere, or nothing leads to the new
        // object.
        const long n = next_++;
        objects_[n] = value;
        return std::to_string(n) + " 0 R";
    }
    // The value a dictionary entry stands for, through a reference.
    std::string value_of(const std::string& value)
    {
        // Follows one reference, not a chain of them; a value that is no single reference comes
        // back as it is.
        const auto one = qv::single_reference(value);
        return one ? body(one->number) : value;
    }
    std::string update(const std::string& pdf) const { return objects_.empty() ? pdf : append_update(pdf, objects_); }

private:
    catalog_reader reader_;
    bool read_ = false;
    long next_ = 1;
    std::map<long, std::string> objects_;
};

} // namespace

const char* form_way_name(form_way way)
{
    switch (way) {
    case form_way::direct:
        return "/AcroForm in the catalog";
    case form_way::form_held:
        return "/AcroForm an object of its own";
    case form_way::lists_held:
        return "/AcroForm, /Fields and /Kids objects of their own";
    case form_way::object_streams:
        return "the form in object streams";
    case form_way::listed_by_kids:
        return "/Fields listing kids in their parents' place";
    case form_way::parent_without_kids:
        return "/Fields listing the widgets of parents without /Kids";
    }
    return "";
}

// Hands back the bytes unchanged when the file cannot be read or its catalog has no /AcroForm, so
// a caller may get the direct form whatever way it asked for.
std::string form_written(const std::string& pdf, form_way way)
{
    if (way == form_way::direct)
        return pdf;
    form_rewrite form(pdf);
    if (!form.read())
        return pdf;
    const long catalog = form.catalog();
    std::string catalog_body = form.body(catalog);
    const std::string acroform = qv::dict_value(catalog_body, "AcroForm");
    if (acroform.empty())
        return pdf;
    const auto held_form = qv::single_reference(acroform);
    std::string dictionary = form.value_of(acroform);
    const std::string fields = form.value_of(qv::dict_value(dictionary, "Fields"));
    // The form's dictionary written back where it stood, or as an object of its own.
    const auto put_form = [&](bool own_object) {
        if (held_form)
            form.set(held_form->number, dictionary);
        else if (own_object)
            catalog_body = qv::dict_set_value(catalog_body, "AcroForm", " " + form.held(dictionary));
        else
            catalog_body = qv::dict_set_value(catalog_body, "AcroForm", " " + dictionary);
        form.set(catalog, catalog_body);
    };
    switch (way) {
    case form_way::direct:
        return pdf;
    case form_way::form_held:
        put_form(true);
        return form.update(pdf);
    case form_way::object_streams: {
        // Object streams hold whole objects, so the form is given one of its own before qpdf packs
        // the file.
        put_form(true);
        const temp_dir dir;
        write_file(dir.file("in.pdf"), form.update(pdf));
        // A failed conversion throws, because returning the input would let a test pass without
        // object streams.
        if (!qpdf_convert(dir.file("in.pdf"), dir.file("out.pdf"), "--object-streams=generate --compress-streams=n"))
            throw std::runtime_error("qpdf could not write the form in object streams");
        return read_file(dir.file("out.pdf"));
    }
    case form_way::lists_held: {
        std::vector<long> next;
        for (const qv::pdf_reference& r : qv::array_references(fields))
            next.push_back(r.number);
        // Remembers the fields visited, so a /Kids loop ends and a field listed twice gets one new
        // array.
        std::set<long> met;
        while (!next.empty()) {
            const long n = next.back();
            next.pop_back();
            if (n <= 0 || !met.insert(n).second)
                continue;
            const std::string field = form.body(n);
            const std::string kids = qv::dict_value(field, "Kids");
            if (kids.empty() || qv::single_reference(kids))
                continue;
            for (const qv::pdf_reference& r : qv::array_references(kids))
                next.push_back(r.number);
            // Where 23 is the highest number, a single field with kids moves its array to 24;
            // /Fields then goes to 25 and a form from the catalog to 26.
            form.set(n, qv::dict_set_value(field, "Kids", " " + form.held(kids)));
        }
        dictionary = qv::dict_set_value(dictionary, "Fields", " " + form.held(fields));
        put_form(true);
        return form.update(pdf);
    }
    case form_way::listed_by_kids:
    case form_way::parent_without_kids: {
        std::string listed = "[";
        std::set<long> met;
        // Keeps the order of first mention and drops repeats.
        const auto list = [&](long n) {
            if (met.insert(n).second)
                listed += std::to_string(n) + " 0 R ";
        };
        for (const qv::pdf_reference& r : qv::array_references(fields)) {
            const std::string field = form.body(r.number);
            const std::string kids = form.value_of(qv::dict_value(field, "Kids"));
            // A field without kids is its own widget and keeps its place in the list.
            if (kids.empty()) {
                list(r.number);
                continue;
            }
            for (const qv::pdf_reference& kid : qv::array_references(kids))
                list(kid.number);
            // The kids still name this field through /Parent, now the one link between them.
            if (way == form_way::parent_without_kids)
                form.set(r.number, qv::dict_remove_key(field, "Kids"));
        }
        dictionary = qv::dict_set_value(dictionary, "Fields", " " + listed + "]");
        // Unlike the other ways, this leaves a form that stood in the catalog there, so the
        // listing is what changes.
        put_form(false);
        return form.update(pdf);
    }
    }
    return pdf;
}

} // namespace qvtest

/*
 * Reports, page by page, which structure elements own the marked content and annotations of a
 * tagged PDF. qpdf's JSON supplies the objects as text; a small reader turns them into values, and
 * `document` follows references between them, parsing an object when it is first asked for.
 * structure_owners first collects the elements reachable from the structure root, then flattens
 * the parent tree, and last walks the pages to look up their keys in both. The values are passed
 * around as pointers into the document, which must outlive them.
 */
#include "support/structure_tree.h"

#include <map>
#include <memory>
#include <set>

#include "support/unreached_objects.h"

namespace qvtest {
namespace {

// A JSON value as qpdf writes one: an object, an array, a string (a
// reference "N G R", a name "/N", a text "u:..."), or any other token.
struct json_value {
    enum class kind { object, array, string, other } type = kind::other;
    std::string text;
    std::map<std::string, json_value> members;
    std::vector<json_value> items;

    // Null for an absent key, which the lookups in `document` accept, so calls can be chained
    // without a test at each step.
    const json_value* member(const std::string& key) const
    {
        const auto found = members.find(key);
        return found == members.end() ? nullptr : &found->second;
    }
};

// Holds a reference to the text, not a copy, so the string must outlive the reader. This is why
// callers give the joined text a name before parsing it.
class json_reader {
public:
    explicit json_reader(const std::string& text) : text_(text) {}
    // Calls itself for members and items. At the end of the text it gives an empty value of kind
    // `other`, so input that is cut short ends the loops instead of reading past the end.
    json_value value()
    {
        json_value v;
        skip();
        if (at_ >= text_.size())
            return v;
        const char c = text_[at_];
        if (c == '{') {
            v.type = json_value::kind::object;
            ++at_;
            // White space is skipped before each test, so the closing brace is found even after a
            // line break.
            while (skip(), at_ < text_.size() && text_[at_] != '}') {
                const std::string key = string();
                skip();
                ++at_; // ':'
                v.members[key] = value();
                skip();
                if (at_ < text_.size() && text_[at_] == ',')
                    ++at_;
            }
            ++at_;
        } else if (c == '[') {
            v.type = json_value::kind::array;
            ++at_;
            while (skip(), at_ < text_.size() && text_[at_] != ']') {
                v.items.push_back(value());
                skip();
                if (at_ < text_.size() && text_[at_] == ',')
                    ++at_;
            }
            ++at_;
        } else if (c == '"') {
            v.type = json_value::kind::string;
            v.text = string();
        } else {
            // Numbers, true, false and null are kept as their plain text, up to the next
            // separator.
            while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']' &&
                   text_[at_] != '\n' && text_[at_] != ' ')
                v.text += text_[at_++];
        }
        return v;
    }

private:
    void skip()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r'))
            ++at_;
    }
    std::string string()
    {
        std::string s;
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            // The backslash is dropped and the character after it taken as it stands, so an
            // escaped quote does not end the string.
            if (text_[at_] == '\\' && at_ + 1 < text_.size())
                ++at_;
            s += text_[at_++];
        }
        ++at_;
        return s;
    }
    const std::string& text_;
    std::size_t at_ = 0;
};

class document {
public:
    explicit document(const std::string& path) : objects_(qpdf_json_objects(path))
    {
        // Each text is an object's members after its opening brace.
        const std::string trailer = "{" + objects_.trailer;
        // The reader is needed only during this call; the value it returns owns its strings.
        trailer_ = json_reader(trailer).value();
    }
    const json_value* trailer() const { return trailer_.member("value"); }
    // The dictionary a value stands for: in place, or the object a reference names.
    const json_value* dictionary(const json_value* v)
    {
        if (!v)
            return nullptr;
        if (v->type == json_value::kind::object)
            return v;
        if (v->type != json_value::kind::string)
            return nullptr;
        const json_value* object = parsed(v->text);
        if (!object)
            return nullptr;
        // A plain object counts only if its value is a dictionary; for a stream, the dictionary
        // beside its data is returned.
        if (const json_value* value = object->member("value"))
            return value->type == json_value::kind::object ? value : nullptr;
        if (const json_value* stream = object->member("stream"))
            return stream->member("dict");
        return nullptr;
    }
    // An array in place, or the object a reference names.
    const json_value* array(const json_value* v)
    {
        // A reference is replaced by the value of its object, and the test below then applies to
        // either form.
        if (v && v->type == json_value::kind::string)
            if (const json_value* object = parsed(v->text))
                v = object->member("value");
        return v && v->type == json_value::kind::array ? v : nullptr;
    }

private:
    const json_value* parsed(const std::string& reference)
    {
        auto found = parsed_.find(reference);
        // A reference that names no object is stored as null, so it is looked up once. The values
        // sit behind unique_ptr and stay in place as the map grows, which keeps pointers handed
        // out earlier valid.
        if (found == parsed_.end()) {
            const auto text = objects_.objects.find(reference);
            std::unique_ptr<json_value> v;
            if (text != objects_.objects.end()) {
                const std::string members = "{" + text->second;
                v = std::make_unique<json_value>(json_reader(members).value());
            }
            found = parsed_.emplace(reference, std::move(v)).first;
        }
        return found->second.get();
    }
    json_objects objects_;
    json_value trailer_;
    std::map<std::string, std::unique_ptr<json_value>> parsed_;
};

std::string text_of(const json_value* v)
{
    if (!v || v->type != json_value::kind::string)
        return "";
    // The "u:" that marks a text is removed; names and references come back unchanged.
    return v->text.rfind("u:", 0) == 0 ? v->text.substr(2) : v->text;
}

} // namespace

std::vector<std::vector<std::string>> structure_owners(const std::string& path)
{
    document doc(path);
    const json_value* catalog = doc.dictionary((doc.trailer() ? doc.trailer()->member("/Root") : nullptr));
    const json_value* tree = catalog ? doc.dictionary(catalog->member("/StructTreeRoot")) : nullptr;
    // The elements /K reaches, by reference.
    std::set<std::string> reached;
    std::vector<const json_value*> pending;
    if (tree)
        pending.push_back(tree->member("/K"));
    while (!pending.empty()) {
        const json_value* k = pending.back();
        pending.pop_back();
        if (!k)
            continue;
        // /K may be one child or an array of them. A reference is followed the first time only, so
        // a loop in the tree ends. Numbers, which stand for marked content, match no branch and
        // are passed over.
        if (k->type == json_value::kind::array) {
            for (const json_value& item : k->items)
                pending.push_back(&item);
        } else if (k->type == json_value::kind::string && reached.insert(k->text).second) {
            if (const json_value* element = doc.dictionary(k))
                pending.push_back(element->member("/K"));
        } else if (k->type == json_value::kind::object) {
            pending.push_back(k->member("/K"));
        }
    }
    // The parent tree, read flat.
    std::map<long, const json_value*> parents;
    std::vector<const json_value*> nodes;
    if (tree)
        nodes.push_back(doc.dictionary(tree->member("/ParentTree")));
    // The count bounds the walk, since a parent tree whose /Kids lead back to themselves would
    // otherwise never end.
    for (std::size_t guard = 0; !nodes.empty() && guard < 10000; ++guard) {
        const json_value* node = nodes.back();
        nodes.pop_back();
        if (!node)
            continue;
        // /Nums alternates key and value, so the loop takes two at a time and leaves out a last
        // key without a value. The "0" in front lets an empty or non-numeric text parse as 0,
        // where stol would throw.
        if (const json_value* nums = doc.array(node->member("/Nums")))
            for (std::size_t i = 0; i + 1 < nums->items.size(); i += 2)
                parents[std::stol("0" + nums->items[i].text)] = &nums->items[i + 1];
        if (const json_value* kids = doc.array(node->member("/Kids")))
            for (const json_value& kid : kids->items)
                nodes.push_back(doc.dictionary(&kid));
    }
    const auto owners = [&](const json_value* key, std::vector<std::string>& out) {
        // A page or annotation without a key has no owners and adds nothing, unlike a key the
        // parent tree lacks, which adds "?".
        if (!key)
            return;
        const auto entry = parents.find(std::stol("0" + key->text));
        if (entry == parents.end()) {
            out.push_back("?");
            return;
        }
        std::vector<const json_value*> elements;
        // An array gives one owner per item, in order: for an element titled A followed by null,
        // the result is "A", "?". Any other entry counts as a single element.
        if (const json_value* list = doc.array(entry->second); list && entry->second->type == json_value::kind::array)
            for (const json_value& item : list->items)
                elements.push_back(&item);
        else
            elements.push_back(entry->second);
        for (const json_value* element : elements) {
            const json_value* e = doc.dictionary(element);
            // An element must also be reachable from the root through /K; one that only the parent
            // tree mentions is shown as "?". An element without /T gives an empty string.
            out.push_back(e && reached.count(element->text) ? text_of(e->member("/T")) : "?");
        }
    };
    // The pages, in page-tree order.
    std::vector<const json_value*> leaves;
    std::vector<const json_value*> walk;
    if (catalog)
        walk.push_back(catalog->member("/Pages"));
    std::set<std::string> met;
    while (!walk.empty()) {
        const json_value* node = walk.back();
        walk.pop_back();
        // A node reached by reference is visited once, so a loop in the page tree ends and a page
        // listed twice is reported once.
        if (!node || (node->type == json_value::kind::string && !met.insert(node->text).second))
            continue;
        const json_value* d = doc.dictionary(node);
        if (!d)
            continue;
        if (text_of(d->member("/Type")) == "/Page") {
            leaves.push_back(d);
            continue;
        }
        // Pushed in reverse because the stack hands back the last one first; this keeps the pages
        // in reading order.
        if (const json_value* kids = doc.array(d->member("/Kids")))
            for (auto kid = kids->items.rbegin(); kid != kids->items.rend(); ++kid)
                walk.push_back(&*kid);
    }
    std::vector<std::vector<std::string>> pages;
    for (const json_value* p : leaves) {
        std::vector<std::string> out;
        {
            // The owners of the page's content come first, then those of its annotations in
            // /Annots order.
            owners(p->member("/StructParents"), out);
            if (const json_value* annots = doc.array(p->member("/Annots")))
                for (const json_value& a : annots->items)
                    if (const json_value* annotation = doc.dictionary(&a))
                        owners(annotation->member("/StructParent"), out);
        }
        // Added even when empty, so the index in the result matches the page's position.
        pages.push_back(std::move(out));
    }
    return pages;
}

tagged_catalog tagging_of(const std::string& path)
{
    document doc(path);
    tagged_catalog t;
    if (const json_value* catalog = doc.dictionary((doc.trailer() ? doc.trailer()->member("/Root") : nullptr))) {
        // Only the presence of the key is tested; what it refers to is not followed.
        t.tree = catalog->member("/StructTreeRoot") != nullptr;
        t.mark_info = catalog->member("/MarkInfo") != nullptr;
    }
    return t;
}

} // namespace qvtest

// Fills a form as its user would, in a viewer that runs its scripts:
//
//   mutool run fill_form.js <file.pdf> [set <name> <text>] [click <name> <k>] ...
//
// "set" types <text> into the last widget of the field named <name> (its full
// name), "click" clicks the widget k (from 0) of that field on the last page
// that shows the field. Then every widget of every page is read back, one line
// each, its items separated by tabs:
//
//   widget <page from 1> <full name> <type> <value> <shown> <font> <field>
//
// where <shown> is what the widget itself shows: a button's appearance state
// (/AS), the text its appearance stream draws for the others; <font> the
// /BaseFont of the font that its default appearance names (the /DA of the
// widget, else of its nearest parent field that has one, else of /AcroForm),
// found in /AcroForm /DR (this mupdf draws a filled field in a standard font
// of the name's choosing, never from /DR); <field> the object that holds the
// last partial name of its full name, the field itself. A line
// "unplaced <n>" counts what the form reaches that no page shows: the ends of
// its tree (widgets, fields without kids) that no page lists, and the /CO
// entries that are no field /Fields reaches. A last line "reached <n> <m>"
// counts the widgets the pages list and those of them that /AcroForm reaches
// through /Kids.
var doc = new PDFDocument(scriptArgs[0]);
doc.enableJS();

function fullName(object) {
    var name = "";
    for (var depth = 0; object && depth < 32; ++depth, object = object.Parent) {
        if (object.T === undefined || object.T === null)
            continue;
        var partial = object.T.asString();
        name = name === "" ? partial : partial + "." + name;
    }
    return name;
}

// The object of the field a widget belongs to: the widget or its nearest
// parent that has a partial name.
function fieldOf(object) {
    for (var depth = 0; object && depth < 32; ++depth, object = object.Parent)
        if (object.T !== undefined && object.T !== null)
            return object;
    return null;
}

// The /BaseFont of the font the widget's default appearance names.
function fontOf(object, form) {
    var da = null;
    for (var depth = 0; object && depth < 32 && !da; ++depth, object = object.Parent)
        if (object.DA)
            da = object.DA;
    if (!da && form)
        da = form.DA;
    var named = da ? /\/([^\s\/\[\]()<>{}%]+)\s+[-+0-9.]+\s+Tf/.exec(da.asString()) : null;
    if (!named || !form || !form.DR || !form.DR.Font)
        return "";
    var name = named[1].replace(/#([0-9A-Fa-f]{2})/g, function (m, hex) { return String.fromCharCode(parseInt(hex, 16)); });
    var font = form.DR.Font.get(name);
    return font && font.BaseFont ? font.BaseFont.toString().substring(1) : "";
}

// The strings the appearance stream shows with Tj.
function shownText(widget) {
    var ap = widget.AP;
    if (!ap || !ap.N || !ap.N.isStream())
        return "";
    var buffer = ap.N.readStream();
    var text = "";
    for (var i = 0; i < buffer.length; ++i)
        text += String.fromCharCode(buffer[i]);
    var shown = [];
    var re = /\(((?:[^()\\]|\\.)*)\)\s*Tj/g;
    var m;
    while ((m = re.exec(text)) !== null)
        shown.push(m[1]);
    return shown.join(" ");
}

// Every widget: its page, its object and mupdf's widget.
function widgets() {
    var all = [];
    for (var p = 0; p < doc.countPages(); ++p) {
        var page = doc.loadPage(p);
        var annots = doc.findPage(p).Annots;
        var listed = [];
        for (var i = 0; annots && i < annots.length; ++i) {
            var a = annots.get(i);
            if (a.Subtype && a.Subtype.toString() === "/Widget")
                listed.push(a);
        }
        var shown = page.getWidgets();
        for (var k = 0; k < shown.length && k < listed.length; ++k)
            all.push({page: p, pdfPage: page, object: listed[k], widget: shown[k], name: fullName(listed[k])});
    }
    return all;
}

var args = scriptArgs.slice(1);
for (var i = 0; i + 2 < args.length; i += 3) {
    var what = args[i], name = args[i + 1], value = args[i + 2];
    var all = widgets();
    var named = all.filter(function (w) { return w.name === name; });
    if (named.length === 0)
        throw new Error("no widget of " + name);
    var last = named[named.length - 1];
    if (what === "set") {
        last.widget.setTextValue(value);
    } else {
        var onPage = named.filter(function (w) { return w.page === last.page; });
        onPage[Number(value)].widget.toggle();
    }
    last.pdfPage.update();
}

var all = widgets();
for (var p = 0; p < doc.countPages(); ++p)
    doc.loadPage(p).update();
all = widgets();
var listed = {};
for (var p = 0; p < doc.countPages(); ++p) {
    var annots = doc.findPage(p).Annots;
    for (var i = 0; annots && i < annots.length; ++i)
        listed[annots.get(i).toString()] = true;
}
var reached = {};
var unplaced = 0;
function reach(list, depth) {
    for (var i = 0; list && i < list.length && depth < 32; ++i) {
        var field = list.get(i);
        reached[field.toString()] = true;
        var kids = field.Kids;
        if (kids && kids.length > 0)
            reach(kids, depth + 1);
        else if (!listed[field.toString()])
            ++unplaced;
    }
}
var form = doc.getTrailer().Root.AcroForm;
if (form) {
    reach(form.Fields, 0);
    var order = form.CO;
    for (var i = 0; order && i < order.length; ++i)
        if (order.get(i).isIndirect() && !reached[order.get(i).toString()])
            ++unplaced;
}
var count = 0;
for (var i = 0; i < all.length; ++i) {
    var w = all[i];
    var type = w.widget.getFieldType();
    var button = type === "checkbox" || type === "radiobutton";
    var shows = button ? (w.object.AS ? w.object.AS.toString().substring(1) : "") : shownText(w.object);
    var field = fieldOf(w.object);
    print(["widget", w.page + 1, w.name, type, w.widget.getValue(), shows, fontOf(w.object, form),
           field ? field.toString() : ""].join("\t"));
    if (reached[w.object.toString()])
        ++count;
}
print(["unplaced", unplaced].join("\t"));
print(["reached", all.length, count].join("\t"));

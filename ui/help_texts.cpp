// The texts of the nine help windows.
#include "ui/help_window.h"

namespace qv {

namespace {

// Steps that several help texts share.
const std::string sizes_and_marks = R"( 1. Select or enter the sheet size and the print size.
    You may enter values in millimeters, centimeters or inches.
    Values are entered in the selected unit; to enter a value in another
    unit, type it followed by mm, cm or in.
 2. Enter the dimensions and choose the colour of the cut marks. For fold
    marks, choose the fold from the drop-down list and enter the number of
    folds.
)";
// Has no step number of its own because the windows number it differently: it is step 5 in
// help_single and step 3 in help_ups. Its first line follows directly on that number. The later
// lines bring four spaces, the width of " 5. ", so that they line up under the first. The line
// break at the end belongs to the piece; without it the next step's number, which opens the
// following literal, would run on in the same line.
const std::string columns_and_rows = R"(Enter the number of columns and rows. Left blank, their number is
    maximised. When both are given, choose the Custom paper size and tick
    Auto Page Size to compute the paper size.
)";
// Step 8 of help_single and step 5 of help_ups. As a raw literal it holds double quotes and line
// breaks without escapes. The one sequence that must not occur inside is a closing parenthesis
// directly followed by a double quote, because that ends the literal. A text that needs this pair
// has to use a delimiter after the R and its quote.
const std::string centred_pages = R"(Tick "Center Individual Page" for equal margins; tick Equal Margins for
    equal horizontal and vertical gutters.
)";
// Step 12 of help_single, 14 of help_ups and 6 of help_shapes, so a change here shows in three
// windows. It says "the action button" without a caption, which lets it fit all three; help_blank
// and help_variable_data name their buttons and write the step out themselves. The literal after
// it brings the next number at a width of four characters: "13. " and "15. " fill it, while " 7. "
// needs a leading space.
const std::string drop_files = R"(Drop one or more PDF files on the action button, or click it to choose
    the files.
)";

} // namespace

// The list is built on the first call and kept until the program ends. Being const, it does not
// move its elements, so the pointers into it that find_help_text() returns stay good. The texts
// are joined from the std::string pieces above, which are constructed at program start. The
// initialiser of a global in another source file could run before that, so this function must not
// be called from one.
const std::vector<help_text>& help_texts()
{
    // Each entry fills help_text in member order: name, title, text_top, text. The name is the key
    // for show_help(), find_help() and close_help() and is compared exactly, so renaming an entry
    // means changing the places that use the name. If two entries had the same name, the first
    // would win. text_top is 20 for help_ups and 14 for the others. In a joined text each + needs
    // a std::string on one side, as in sizes_and_marks + " 3. " + columns_and_rows; two bare
    // literals cannot be added.
    static const std::vector<help_text> texts = {
        {"help_single", "SINGLE COPY - Help", 14,
         R"(USES :
 1. Imposition to print a single copy of a perfect bound book, of a saddle
    stitched (centre pinned) book, or as facing pages.
    For a saddle stitched or a section sewn book, first impose the pages of
    the book with an imposition module and then use the imposed file in this
    "Single Copy" module.
 2. Print a single copy of all the pages in a PDF file.
    Pages are repeated if necessary.

HOW TO
)" + sizes_and_marks + R"( 3. Tick "Repeat Pages" if required.
 4. Untick Cut & Stack if it is not required.
 5. )" + columns_and_rows + R"( 6. A manual layout gives a mixed layout. Its first character gives the
    direction, C column-wise and R row-wise, followed by one entry per column
    or row made of the orientation (L landscape, P portrait) and the number
    of pages.
    "C L6 L6 P4" gives two columns of 6 landscape pages and a third column
    of 4 portrait pages.
    "R P6 P6 L4" gives two rows of 6 portrait pages and a third row of 4
    landscape pages.
 7. Enter the left and top margins and the X and Y gutters.
 8. )" + centred_pages + R"( 9. Tick "Duplex" if needed, and choose the text orientation, horizontal or
    vertical.
10. "Auto Rotate" turns the page orientation to maximise the columns and
    rows. Unticked, no page is rotated.
11. "Cut Marks" places the cut marks automatically.
12. )" + drop_files + R"(13. The output file is named after the input file with "_single" added.)"},
        {"help_ups", "MULTIPLE COPIES - Help", 20,
         R"(USES :
 1. Create Multiple copies for every page of a PDF file.
 2. Create imposition for multiple copies of a perfect bound book.

HOW TO
)" + sizes_and_marks + " 3. " + columns_and_rows + R"( 4. Enter the margins and the gutters.
 5. )" + centred_pages + R"( 6. Mixed Layout allows portrait and landscape pages together to maximise
    the number of ups.
 7. With a mixed layout, tick Back Side for the back side of a duplex page.
 8. "Auto Rotate" turns the page orientation to maximise the columns and
    rows.
 9. "Head-Head" turns alternate rows or columns by 180 degrees to allow a
    single cut.
10. Choose "Work & Turn" or "Work & Tumble" when the PDF file holds the front
    and back sides alternately and front and back are wanted on one PDF page.
11. For work and turn or work and tumble, enter the centre gap, and tick Hor.
    Orientation when the orientation of the card is Right-Left or Left-Right
    rather than Top-Down.
12. "Cut Marks" places the cut marks automatically.
13. Tick Color Strip, enter its description and the number of strips.
14. )" + drop_files + R"(15. The output file is named after the input file with "_ups" added.)"},
        {"help_blank", "BLANK PAGE - Help", 14,
         R"(USES :
 1. Insert blank pages at different places in the PDF file.

HOW TO
 1. Enter the number of pages to insert in each option that is wanted.
 2. Drop one or more PDF files on the "Add Blank Pages" button, or click it
    to choose the files.
 3. The output file is named after the input file with "_blank" added.)"},
        {"help_combine", "COMBINE - Help", 14,
         R"(USES :
 1. Combine two or more PDF files into one PDF file.
 2. Combine two PDF files as odd and even pages.
 3. Insert a page of the second PDF file after every page of the first.
 4. Combine each of the selected files with the last file.
 5. Combine one PDF file several times to get that many copies in one file.

HOW TO
 1. Drop the PDF files into the "Files to Combine" list box, or select them
    directly.
 2. Reorder the files with the up and down arrows, and delete a file if
    needed.
 3. Tick the option to combine as odd and even pages to combine two files
    that way.
 4. Tick the interleave option to insert the page of the second PDF file
    after every page of the first.
 5. Tick the option to combine each file with the last file.
 6. Click the "Combine PDF" button. The output file is named after the
    (first) input file with "_combined" added.)"},
        {"help_pdf_info", "HELP PDF INFO - Help", 14,
         R"(USES :
 1. Information about a PDF file, such as its number of pages and its page
    sizes.
 2. Conversion of a PDF file with cross-reference stream objects into a PDF
    file with cross-reference tables.

HOW TO
 1. Drop the PDF file on the drop box of the window, or select it.
 2. The window shows the number of pages, the page size, whether the file is
    encrypted, and the size of each page when the sizes differ. When the file
    has cross-reference stream objects, the "Create Standard PDF" button is
    shown.
 3. Clicking "Create Standard PDF" writes a file with cross-reference tables,
    named after the input file with "_std" added.)"},
        {"help_defaults", "DEFAULTS - Help", 14,
         R"(USES :
 1. Create different Paper sizes

HOW TO
 1. Enter a name for the paper size setting
 2. Choose the preferred units (mm/cm/in).
 3. Enter the width and height of the paper.
 4. Enter the width and height of the print size.
 5. Enter the default bleed.
 6. Enter the length of the cut mark.
 7. Enter the offset of the cut mark.
 8. Choose the colour of the cut mark.
 9. The "Add/Update Setting" button keeps the changes only until the "Save
    Defaults" button is pressed.
10. A setting chosen in the list on the left is loaded for editing.
11. Finally press the Save Defaults button to permanently store all the changes.)"},
        {"help_shapes", "SHAPES - Help", 14,
         R"(USES :
 1. Add lines, rectangles, circles, semicircles, quadrants, ovals, triangles
    or free shapes to all the pages or to selected pages.

HOW TO
 1. Choose the shape. A circle is full by default; for a semicircle choose
    the half, and for a quadrant the quarter.
 2. Enter the details of the shape:
    a line by the coordinates of its origin and its end point,
    a rectangle by its centre, width, height and corner radius,
    a circle by its centre and diameter,
    an oval by its centre, width and height,
    a triangle by its centre, base length and height,
    a free shape by its path.
 3. Choose the stroke and fill colours and their opacities. For a gradient
    fill, add the colours to the gradient table.
 4. Enter the stroke width.
 5. Tick the Dash option for a perforated stroke.
 6. )" + drop_files + R"( 7. The output file is named after the input file with "_shapes" added.)"},
        {"help_variable_data", "VARIABLE DATA - Help", 14,
         R"(USES :
 1. Add barcodes, text or images for sequential numbers with a prefix and a
    suffix, or for data from an external data file.

HOW TO
 1. Enter the starting sequential number, or tick Data File, choose a
    tab-delimited data file and enter the number of its field.
 2. Enter the number of digits. Leading zeroes will be added to the number.
 3. Enter the text before and after the number.
 4. Choose the type (barcode, text or JPEG) in the type menu and set it by
    clicking the first cell of the row. Then enter the location.
    Leaving the X value blank will choose the center point in the page
    horizontally; leaving the Y value blank does the same vertically.
    Negative value will indicate the distance from the right or top edge of
    the page.
    Choose the alignment in the Align menu and set it by clicking the align
    cell of the row. Then enter the further parameters.
 5. The + button adds a location; the - button removes the selected one.
 6. Enter a text for each location in the text column. A field of the data
    file is written as its number in square brackets: [1] is field 1 of the
    data file, so the text Mr.[1] gives Mr. followed by field 1.
 7. Choose all, odd, even or selected pages.
 8. When a single page is selected and quantity is entered, the selected page is
    repeated that many times with the barcode, and all other pages are
    deleted.
 9. With "Right,Left" or "Bottom,Top" the barcode is placed at the given
    location and at its mirror location alternately on odd and even pages.
10. Enter the opacity of the text.
11. Drop the PDF file on the "Variable Data" button, or click it to choose
    the file.
12. The output file is named after the input file with "_variable" added.)"},
        {"help_blank_pdf", "BLANK PDF - Help", 14,
         R"(USES :
 1. Create pdf of specified size and required number of blank pages.

HOW TO
 1. Enter the width and height of each page.
 2. Enter the number of blank pages.
 3. Click on the Create BLANK PDF button and select the pdf file name and location
 4. The output PDF file will be created.)"},
    };
    // Returned by reference, which find_help_text() depends on: it hands out the address of an
    // element, and in a copy that address would be dead once the copy was gone. Step numbers are
    // plain text that nothing computes. sizes_and_marks brings steps 1 and 2, so the texts that
    // use it go on at 3, and a step added to a shared piece means renumbering by hand in each text
    // that includes it.
    return texts;
}

} // namespace qv

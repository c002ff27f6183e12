/*
 * Drives a photo cropping window: it turns control events into changes of a crop, a working
 * picture and a print size, then redraws the preview. Handlers change widgets or window fields and
 * end in drawphoto, which works out the crop and keeps a snapshot of picture, shrink and crop for
 * card_Paint. Skipping and saving run on a worker that owns the photo meanwhile, so the preview
 * paints from the snapshot, and worker code reaches widgets through call_on_window_thread. Slider
 * colour changes are queued in pending_colour_ and made later in one go, so code that reads or
 * alters the pixels must call settle_colours first.
 */
#include "tools/photos/resize_photos_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "tools/photos/photo_folders.h"
#include "tools/photos/picture_loading.h"
#include "tools/photos/print_size.h"
#include "tools/photos/touch_up.h"
#include "ui/index_name_prompt.h"
#include "ui/qt_dialogs.h"
#include "ui/worker_run.h"

namespace qv::photos {
namespace {

QString text_of(const std::string& text) { return QString::fromStdString(text); }

// A slider value as the value labels show it: "+n", "-n" or "0".
QString signed_text(int value) { return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value); }

} // namespace

void resize_photos_window::connect_handlers()
{
    // A photo is read once, shrunk while it is decoded to what its preview and save need.
    walk.wanted_shrink = [this](QSize size) {
        // The walk may ask for the shrink from a worker, while working_shrink reads widgets, so
        // the question goes to the window's thread. The result comes back through a captured
        // local, which relies on the call having finished before the return. A shrink of 1 means
        // full size.
        int shrink = 1;
        call_on_window_thread([&] { shrink = working_shrink(size); });
        return shrink;
    };
    card->on_paint = [this](QPainter& painter) { handle([&] { card_Paint(painter); }); };
    card->on_press = [this](int x, int y) { handle([=, this] { card_MouseDown(x, y); }); };
    // A drop is taken after the drag has ended and the window has been redrawn.
    card->on_drop = [this](const std::string& path) {
        // The path is captured by copy because the reference is gone when the timer fires. With
        // this as context, Qt drops the call if the window is destroyed first.
        QTimer::singleShot(0, this, [this, path] { handle([&] { card_DropObject(path); }); });
    };
    connect(zoom, &QSlider::valueChanged, this, [this] { handle([this] { zoom_ValueChanged(); }); });
    connect(hor, &QSlider::valueChanged, this, [this] { handle([this] { hor_ValueChanged(); }); });
    connect(ver, &QSlider::valueChanged, this, [this] { handle([this] { ver_ValueChanged(); }); });
    Label3->on_press = [this] { handle([this] { Label3_MouseDown(); }); };
    Label4->on_press = [this] { handle([this] { Label4_MouseDown(); }); };
    Label5->on_press = [this] { handle([this] { Label5_MouseDown(); }); };
    // Row and column run from 1 to 3, from the top left; anchor_Action puts the row in horc and
    // the column in verc. The button cr, for example, gives horc 2 and verc 3.
    const std::pair<QRadioButton*, std::pair<int, int>> anchors[] = {
        {tl, {1, 1}}, {tc, {1, 2}}, {tr, {1, 3}}, {cl, {2, 1}}, {cc, {2, 2}},
        {cr, {2, 3}}, {bl, {3, 1}}, {bc, {3, 2}}, {br, {3, 3}}};
    for (const auto& [button, place_of] : anchors) {
        // Plain copies: lambdas cannot capture structured bindings in every compiler we build with.
        const int row = place_of.first;
        const int column = place_of.second;
        // An anchor acts only when it becomes selected.
        connect(button, &QRadioButton::toggled, this, [this, row, column](bool on) {
            // In an exclusive group one selection toggles two buttons, the old one off and the new
            // one on. Without this test the old anchor would be applied as well.
            if (on)
                handle([=, this] { anchor_Action(row, column); });
        });
    }
    for (QRadioButton* mode : {rauto, rwidth, rheight})
        connect(mode, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                handle([this] { resize_mode_Action(); });
        });
    homebox->on_press = [this] { handle([this] { homebox_MouseDown(); }); };
    destbox->on_press = [this] { handle([this] { destbox_MouseDown(); }); };
    connect(PushButton5, &QPushButton::clicked, this, [this] { handle([this] { PushButton5_Action(); }); });
    connect(PushButton6, &QPushButton::clicked, this, [this] { handle([this] { PushButton6_Action(); }); });
    // clicked comes from the user's press and not from setChecked, so ticking the box in code does
    // not open the prompt.
    connect(indexlist, &QCheckBox::clicked, this, [this] { handle([this] { indexlist_Action(); }); });
    connect(dow, &QLineEdit::textChanged, this, [this] { handle([this] { dow_TextChange(); }); });
    connect(doh, &QLineEdit::textChanged, this, [this] { handle([this] { doh_TextChange(); }); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { handle([this] { PushButton1_Action(); }); });
    connect(bright, &QSlider::valueChanged, this, [this] { handle([this] { bright_ValueChanged(); }); });
    connect(contrast, &QSlider::valueChanged, this, [this] { handle([this] { contrast_ValueChanged(); }); });
    connect(red, &QSlider::valueChanged, this, [this] { handle([this] { red_ValueChanged(); }); });
    connect(green, &QSlider::valueChanged, this, [this] { handle([this] { green_ValueChanged(); }); });
    connect(blue, &QSlider::valueChanged, this, [this] { handle([this] { blue_ValueChanged(); }); });
    connect(invert_iamge, &QCheckBox::clicked, this, [this] { handle([this] { invert_iamge_Action(); }); });
    Label6->on_press = [this] { handle([this] { Label6_MouseDown(); }); };
    Label10->on_press = [this] { handle([this] { Label10_MouseDown(); }); };
    Label11->on_press = [this] { handle([this] { Label11_MouseDown(); }); };
    Label12->on_press = [this] { handle([this] { Label12_MouseDown(); }); };
    Label13->on_press = [this] { handle([this] { Label13_MouseDown(); }); };
    Label14->on_press = [this] { handle([this] { Label14_MouseDown(); }); };
    connect(PushButton3, &QPushButton::clicked, this, [this] { handle([this] { PushButton3_Action(); }); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { handle([this] { PushButton4_Action(); }); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { handle([this] { PushButton2_Action(); }); });
}

void resize_photos_window::handle(const std::function<void()>& handler) { run_guarded(handler); }

void resize_photos_window::Event_Open()
{
    copyright_label->setText(text_of(settings().copyright_text));
    do_variant();
    card->setAcceptDrops(true);
    homefolder = desktop_folder();
    home->setPlainText(text_of(folder_name(homefolder)));
    destinationfolder = edited_pictures_folder(homefolder);
    dest->setPlainText(text_of(folder_text(destinationfolder)));
    // These match the centre button checked below. If that check toggles the button,
    // anchor_Action(2, 2) runs and stores the same values, and its drawphoto returns at once while
    // no photo is loaded.
    horc = 2;
    verc = 2;
    cc->setChecked(true);
    ow = 20;
    oh = 25;
    print_width_mm = 20;
    print_height_mm = 25;
    pict_ext = 0;
    seg_item = 0;
    pict_items[0]->setChecked(true);
    // Backups left beside photos by an earlier opening are still ours.
    backups.keep_record(backup_record_file());
}

void resize_photos_window::Event_Close()
{
    // Only the current photo's backup goes back.
    leave_photo(walk);
}

// ---------------------------------------------------------------------------
// Preview

crop_settings resize_photos_window::current_crop_settings() const { return crop_settings_for(photo_size(walk)); }

// Works from a bare size because the photo asked about is still being decoded and is not yet the
// current one.
int resize_photos_window::working_shrink(QSize size) const
{
    // The crop a photo gets as it becomes current: pan and zoom at 0.
    crop_settings s = crop_settings_for(size);
    // The sliders still hold the values of the photo being left, so they must not influence how
    // the next one is read.
    s.zoom = 0;
    s.hor = 0;
    s.ver = 0;
    const std::optional<crop_rect> start = crop_rectangle(s);
    const std::optional<output_size> out =
        output_picture_size(dow->text().toStdString(), doh->text().toStdString(), res->text().toStdString());
    // Without a crop rectangle, a readable print size or a makeable output there is nothing to
    // measure against, so the photo is read at full size.
    return start && out && makeable(*out) ? decoder_shrink(*start, *out) : 1;
}

// Combines the given size with the present state of the controls. The size is a parameter so that
// the crop can be worked out for a photo that is not on display.
crop_settings resize_photos_window::crop_settings_for(QSize size) const
{
    crop_settings s;
    s.W = size.width();
    s.H = size.height();
    // The proportions come from the last press of "Change", not from what is typed in dow and doh
    // at this moment.
    s.ow = print_width_mm;
    s.oh = print_height_mm;
    // Width is the fallback: it applies whenever neither rheight nor rauto is checked.
    s.mode = rheight->isChecked() ? fit_mode::height : rauto->isChecked() ? fit_mode::automatic : fit_mode::width;
    s.horc = horc;
    s.verc = verc;
    s.zoom = zoom->value();
    s.hor = hor->value();
    s.ver = ver->value();
    return s;
}

// Works out the crop now, so that a press or a save that follows uses the new one, but leaves the
// painting to the event loop. Several calls in one handler therefore usually cost one paint.
void resize_photos_window::drawphoto()
{
    if (photo.isNull())
        return;
    crop = crop_rectangle(current_crop_settings());
    // QImage shares its pixels until one copy is written to, so this snapshot is cheap and keeps
    // its look when the photo is changed later. The three shown_ fields belong together and must
    // be set together.
    shown_photo_ = photo;
    shown_shrink_ = walk.shrink;
    shown_crop_ = crop;
    card->update();
}

void resize_photos_window::redraw() { drawphoto(); }

void resize_photos_window::card_Paint(QPainter& painter)
{
    // While a run works the photo is the worker's: the preview shows what was drawn last.
    if (!run_works_in(this)) {
        // The crop is worked out again here because a paint can come without drawphoto, for
        // instance when the window is uncovered.
        if (photo.isNull())
            return;
        crop = crop_rectangle(current_crop_settings());
        shown_photo_ = photo;
        shown_shrink_ = walk.shrink;
        shown_crop_ = crop;
    }
    // The crop is measured in full-size pixels while the picture may be a shrunken one, so the
    // shrink goes along to relate the two. The crop fills the whole canvas.
    if (!shown_photo_.isNull() && shown_crop_)
        draw_crop(painter, shown_photo_, *shown_crop_, QRectF(0, 0, card->width(), card->height()), shown_shrink_);
}

void resize_photos_window::card_MouseDown(int x, int y)
{
    // A waiting colour change is made first, so that the colour picked, or the pixels painted
    // over, are those the sliders ask for.
    settle_colours();
    if (photo.isNull() || !crop)
        return;
    // Translates the canvas position into a full-size photo pixel through the crop last drawn; no
    // result means there is nothing to act on.
    const auto pixel = canvas_pixel(*crop, card->width(), card->height(), x, y);
    if (!pixel)
        return;
    // With touch unchecked a press picks a colour. The working picture may be shrunk, so the
    // position is divided: at a shrink of 4, photo pixel 1000 is read at 250.
    if (!touch->isChecked()) {
        // Outside the photo there is no colour to take: the swatch stays.
        if (const auto colour = picked_colour(photo, pixel->x / walk.shrink, pixel->y / walk.shrink))
            ccolor->set_fill(*colour);
        return;
    }
    // A touch-up paints the photo's own pixels.
    if (!whole_photo(walk))
        return;
    // Reached only once whole_photo has succeeded, which is why the touch-up below uses the pixel
    // position undivided. The mark tells the walk that the picture no longer matches what was
    // read.
    walk.edited = true;
    const int radius = touch_up_radius(number_value(bs->text().toStdString()), photo);
    touch_up(photo, pixel->x, pixel->y, radius, ccolor->fill());
    drawphoto();
}

void resize_photos_window::zoom_ValueChanged() { drawphoto(); }
void resize_photos_window::hor_ValueChanged() { drawphoto(); }
void resize_photos_window::ver_ValueChanged() { drawphoto(); }

void resize_photos_window::Label3_MouseDown()
{
    // Each setValue that changes a slider already redraws through its handler. The closing
    // drawphoto covers sliders that stood at 0, for which Qt emits no signal.
    zoom->setValue(0);
    hor->setValue(0);
    ver->setValue(0);
    drawphoto();
}

void resize_photos_window::Label4_MouseDown()
{
    hor->setValue(0);
    drawphoto();
}

void resize_photos_window::Label5_MouseDown()
{
    ver->setValue(0);
    drawphoto();
}

// ---------------------------------------------------------------------------
// Crop anchor and resize mode

void resize_photos_window::anchor_Action(int row, int column)
{
    // The anchor is stored before the sliders move, because moving them redraws at once and would
    // otherwise use the old anchor.
    horc = row;
    verc = column;
    hor->setValue(0);
    ver->setValue(0);
    drawphoto();
}

void resize_photos_window::resize_mode_Action()
{
    // Pan offsets chosen under the previous mode are dropped; zoom is kept.
    hor->setValue(0);
    ver->setValue(0);
    drawphoto();
}

// ---------------------------------------------------------------------------
// Dropped photos

void resize_photos_window::card_DropObject(const std::string& path)
{
    // Only a file that loads becomes current and gets a backup.
    if (!qv::photos::show_photo(walk, path, show_form::advance))
        return;
    // The walk already holds the new photo here, and the slider ranges depend on its size. This
    // path does not go through photo_shown, which for an advance would fill depth instead of
    // o_res.
    reset_photo_controls(true);
    o_res->setText(QString::number(horizontal_resolution(photo)));
    drawphoto();
}

void resize_photos_window::reset_photo_controls(bool reset_brightness)
{
    reset_photo_controls(photo_size(walk), reset_brightness);
}

// The size is passed in so that a save can prepare the controls for a photo that is not current
// yet. A width of 4001, for example, gives hor the range -2000 to 2000.
void resize_photos_window::reset_photo_controls(QSize size, bool reset_brightness)
{
    // Each bound is the real half of the side, cut toward zero.
    hor->setRange(-(size.width() / 2), size.width() / 2);
    hor->setValue(0);
    ver->setRange(-(size.height() / 2), size.height() / 2);
    ver->setValue(0);
    zoom->setValue(0);
    // If brightness was not at 0, this queues a bright colour change just as a move by hand would.
    // Contrast, the colour sliders and the invert box keep their positions.
    if (reset_brightness)
        bright->setValue(0);
}

// ---------------------------------------------------------------------------
// Folders, the photo list and skipping

void resize_photos_window::homebox_MouseDown()
{
    const std::string chosen =
        dialogs().select_folder("Home Folder Selection", desktop_folder(), "Select as Home Folder");
    if (chosen.empty())
        return;
    homefolder = chosen;
    home->setPlainText(text_of(folder_text(homefolder)));
    // A new home folder also replaces the destination, including one chosen earlier through
    // destbox.
    destinationfolder = edited_pictures_folder(homefolder);
    dest->setPlainText(text_of(folder_text(destinationfolder)));
    if (open_photo_list(walk, homefolder))
        photo_shown(show_form::home_folder);
}

void resize_photos_window::destbox_MouseDown()
{
    const std::string chosen =
        dialogs().select_folder("Destination Folder Selection", desktop_folder(), "Select as Destination Folder");
    if (chosen.empty())
        return;
    destinationfolder = chosen;
    dest->setPlainText(text_of(folder_text(destinationfolder)));
}

bool resize_photos_window::show_photo(const std::string& path, show_form form)
{
    // The namespace must be spelled out: inside the class the plain name finds the member
    // function, which hides the free one.
    if (!qv::photos::show_photo(walk, path, form))
        return false;
    photo_shown(form);
    return true;
}

// An advance resets brightness and fills depth; another form, such as opening a home folder,
// leaves brightness alone and fills o_res.
void resize_photos_window::photo_shown(show_form form)
{
    const bool advance = form == show_form::advance;
    reset_photo_controls(advance);
    if (advance)
        depth->setText(QString::number(photo.depth()));
    else
        o_res->setText(QString::number(horizontal_resolution(photo)));
    drawphoto();
}

// Can be called from a worker: the search and the reading stay on the calling thread, and just the
// update of the controls moves to the window's thread.
bool resize_photos_window::next_photo(const std::string& end_message)
{
    if (qv::photos::next_photo(walk, end_message) == walk_step::ended)
        return true;
    call_on_window_thread([this] { photo_shown(show_form::advance); });
    return false;
}

void resize_photos_window::PushButton5_Action()
{
    // The current photo is left before the walk moves on, because leave_photo works on whatever
    // photo the walk holds.
    run_on_worker(this, [this] {
        leave_photo(walk);
        next_photo();
    });
}

// ---------------------------------------------------------------------------
// Saving and the index

class resize_photos_window::press_view final : public save_view {
public:
    // The saver calls this view from the worker. The overrides that touch widgets do so inside
    // call_on_window_thread and hand results back through locals, so they rely on that call
    // finishing before it returns.
    explicit press_view(resize_photos_window& window) : w_(window) {}

    print_fields typed_print_size() override
    {
        print_fields fields;
        call_on_window_thread([&] {
            fields = {w_.dow->text().toStdString(), w_.doh->text().toStdString(), w_.res->text().toStdString()};
        });
        return fields;
    }

    int selected_format() override
    {
        // -1 is also what Qt's checkedId gives when no button is checked.
        int selected = -1;
        call_on_window_thread([&] { selected = w_.pict_group->checkedId(); });
        return selected;
    }

    // Hands over the crop as last worked out for the preview, so that the save matches what the
    // user saw.
    std::optional<crop_rect> drawn_crop() override
    {
        std::optional<crop_rect> crop;
        call_on_window_thread([&] { crop = w_.crop; });
        return crop;
    }

    crop_settings fresh_crop_settings(QSize size) override
    {
        // Reset and reading happen in one call on the window's thread, so no slider move can slip
        // in between and the settings carry pan and zoom at 0.
        crop_settings settings;
        call_on_window_thread([&] {
            w_.reset_photo_controls(size, true);
            settings = w_.crop_settings_for(size);
        });
        return settings;
    }

    void show_saved(const QImage& picture, int resolution) override
    {
        // Replaces the snapshot and leaves photo and crop alone: during a run card_Paint draws the
        // snapshot untouched. A saved picture of 600 by 800 gets the crop 0, 0, 600, 800 at shrink
        // 1, so it is shown whole.
        call_on_window_thread([&] {
            w_.depth->setText(QString::number(picture.depth()));
            w_.o_res->setText(QString::number(resolution));
            // The preview shows the crop as it is saved.
            w_.shown_photo_ = picture;
            w_.shown_shrink_ = 1;
            w_.shown_crop_ = crop_rect{0, 0, picture.width(), picture.height()};
            // repaint draws at once, whereas update could be merged with the drawing of the next
            // photo, and this picture would then not be seen.
            w_.card->repaint();
        });
    }

    void photo_advanced() override
    {
        call_on_window_thread([this] { w_.photo_shown(show_form::advance); });
    }

    void last_photo_read() override
    {
        // Fills both depth and o_res, which photo_shown does not do in one call.
        call_on_window_thread([this] {
            w_.reset_photo_controls(true);
            w_.depth->setText(QString::number(w_.photo.depth()));
            w_.o_res->setText(QString::number(horizontal_resolution(w_.photo)));
            w_.drawphoto();
        });
    }

private:
    resize_photos_window& w_;
};

void resize_photos_window::PushButton6_Action()
{
    // Must come before the run starts: a queued change waits for the run's end, so the photo would
    // be saved without it.
    settle_colours();
    // The boxes are read here, on the window's thread, so the worker needs no widget for them and
    // a click during the run does not alter it.
    const bool every_photo = all->isChecked();
    const bool with_index = indexlist->isChecked();
    // The view and the two flags live in this function and the job holds them by reference, so
    // run_on_worker must not return before the job has ended.
    press_view view(*this);
    // The photos are read and saved beside the window, which stays drawn and answers meanwhile.
    run_on_worker(this, [&] {
        if (every_photo)
            saving.save_all(view, with_index);
        else
            saving.save_one(view, with_index);
    });
}

void resize_photos_window::indexlist_Action()
{
    // Unticking the box needs no prompt.
    if (!indexlist->isChecked())
        return;
    qv::message prompt(this);
    prompt.exec();
}

// ---------------------------------------------------------------------------
// Print size

void resize_photos_window::dow_TextChange()
{
    // Setting a different text raises textChanged again, so this handler re-enters with the
    // converted text. It comes to rest when millimetre_text gives nothing, or the same text, for
    // its own result.
    if (const auto text = millimetre_text(dow->text().toStdString()))
        dow->setText(text_of(*text));
}

void resize_photos_window::doh_TextChange()
{
    if (const auto text = millimetre_text(doh->text().toStdString()))
        doh->setText(text_of(*text));
}

void resize_photos_window::PushButton1_Action()
{
    // Until this press, typed sizes do not alter the preview's proportions. Fields that give no
    // frame leave everything as it was.
    const auto frame = print_frame_of(dow->text().toStdString(), doh->text().toStdString());
    if (!frame)
        return;
    ow = frame->ow;
    oh = frame->oh;
    print_width_mm = frame->width_mm;
    print_height_mm = frame->height_mm;
    // A negative or endless canvas leaves canvas and frame as they are.
    if (frame->canvas_width && frame->canvas_height) {
        card->resize(*frame->canvas_width, *frame->canvas_height);
        // The frame is 4 pixels larger than the canvas each way: a canvas of 300 by 375 gets a
        // frame of 304 by 379.
        rect->resize(card->width() + 4, card->height() + 4);
    }
    rect->repaint();
    drawphoto();
}

// ---------------------------------------------------------------------------
// Colour adjustments

void resize_photos_window::ask_colour_change(colour_change change)
{
    // A change that is already waiting has a timer running, so a second one is not started. If
    // brightness passes 5, 9 and 12 before the timer fires, one change is made, with 12.
    const bool waiting = pending_colour_ != colour_change::none;
    pending_colour_ = change;
    if (!waiting)
        settle_colours_soon();
}

void resize_photos_window::settle_colours_soon()
{
    // While a run works the photo is the worker's: the change waits for the run's end.
    QTimer::singleShot(run_works_in(this) ? 50 : 0, this, [this] {
        // Asked again because a run may have started or still be going when the timer fires;
        // during a run this repeats every 50 milliseconds.
        if (run_works_in(this))
            settle_colours_soon();
        else
            handle([this] { settle_colours(); });
    });
}

void resize_photos_window::settle_colours()
{
    // The waiting change is cleared before it is made, so a request arriving meanwhile starts its
    // own timer. A timer that fires after someone else has settled finds none and does nothing.
    const colour_change change = pending_colour_;
    pending_colour_ = colour_change::none;
    if (change != colour_change::none)
        make_colour_change(change);
}

void resize_photos_window::make_colour_change(colour_change change)
{
    // The values are read when the change is made, not when it was asked for, so the latest slider
    // positions count.
    const colour_values values{bright->value(), contrast->value(), red->value(), green->value(), blue->value(),
                               invert_iamge->isChecked()};
    if (recolour(walk, change, values))
        drawphoto();
}

void resize_photos_window::adj_bright()
{
    // A direct change takes the place of whatever is waiting; otherwise the timer would make
    // another change after it.
    pending_colour_ = colour_change::none;
    make_colour_change(colour_change::bright);
}

void resize_photos_window::adj_contrast()
{
    pending_colour_ = colour_change::none;
    make_colour_change(colour_change::contrast);
}

void resize_photos_window::adj_rgb()
{
    pending_colour_ = colour_change::none;
    make_colour_change(colour_change::rgb);
}

void resize_photos_window::invert()
{
    pending_colour_ = colour_change::none;
    make_colour_change(colour_change::invert);
}

void resize_photos_window::bright_ValueChanged()
{
    // The number follows the slider at once, while the photo catches up when the queued change is
    // made.
    br_value->setText(signed_text(bright->value()));
    ask_colour_change(colour_change::bright);
}

void resize_photos_window::contrast_ValueChanged()
{
    cr_value->setText(signed_text(contrast->value()));
    ask_colour_change(colour_change::contrast);
}

// The three colour sliders share one kind of change, since make_colour_change passes all their
// values together.
void resize_photos_window::red_ValueChanged() { ask_colour_change(colour_change::rgb); }
void resize_photos_window::green_ValueChanged() { ask_colour_change(colour_change::rgb); }
void resize_photos_window::blue_ValueChanged() { ask_colour_change(colour_change::rgb); }
void resize_photos_window::invert_iamge_Action() { invert(); }

void resize_photos_window::Label6_MouseDown()
{
    // Moving the slider queues a change, which adj_bright then drops and makes immediately. The
    // direct call also acts when the slider already stood at 0.
    bright->setValue(0);
    adj_bright();
}

void resize_photos_window::Label10_MouseDown()
{
    contrast->setValue(0);
    adj_contrast();
}

// "Adjust RGB" puts all three colour sliders back.
void resize_photos_window::Label11_MouseDown()
{
    // The three moves ask for the same rgb change, so the photo is recoloured once, after this
    // handler. The drawphoto below still shows the colours as they are now.
    red->setValue(0);
    green->setValue(0);
    blue->setValue(0);
    drawphoto();
}

void resize_photos_window::Label12_MouseDown()
{
    // Recolouring comes later through the queue, and only if the slider moved; the same holds for
    // green and blue below.
    red->setValue(0);
    drawphoto();
}

void resize_photos_window::Label13_MouseDown()
{
    green->setValue(0);
    drawphoto();
}

void resize_photos_window::Label14_MouseDown()
{
    blue->setValue(0);
    drawphoto();
}

// ---------------------------------------------------------------------------
// Rotation and restore

void resize_photos_window::rotate(double direction)
{
    // A waiting colour change goes onto the picture before it is turned, not after.
    settle_colours();
    // The typed angle gets its sign from the direction: 90 becomes 90 for PushButton3 and -90 for
    // PushButton4.
    if (turn_photo(walk, direction * number_value(rang->text().toStdString()))) {
        // A turn can change the sides and with them the pan ranges: 4000 by 3000 turned by 90
        // degrees takes hor from 2000 either way to 1500.
        reset_photo_controls(true);
        drawphoto();
    }
}

void resize_photos_window::PushButton3_Action() { rotate(1); }
void resize_photos_window::PushButton4_Action() { rotate(-1); }

void resize_photos_window::PushButton2_Action()
{
    // Settled first, since a change still waiting would otherwise be made on the restored picture.
    settle_colours();
    if (restore_photo(walk)) {
        reset_photo_controls(true);
        drawphoto();
    }
}

// Built during static initialisation, it registers the name with a factory; a window is created
// when that factory is called.
static const qv::tool_window_registration registration("resize_photos", [] { return new resize_photos_window; });

} // namespace qv::photos

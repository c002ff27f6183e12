#pragma once
// The screens of the offscreen tests: a desktop screen that holds every
// window, and beside it the room a 1366 x 768 laptop screen leaves at a font
// scale of 1.25 (1366 / 1.25 x 768 / 1.25 device-independent pixels).
#include <QByteArray>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace qvtest {

inline constexpr const char* laptop_screen_name = "laptop";
inline const QRect laptop_screen_geometry(1920, 0, 1092, 614);

// The offscreen platform's configuration file that makes both screens.
inline QByteArray offscreen_screens_config()
{
    const QRect& l = laptop_screen_geometry;
    return QByteArray("{\"screens\": [") +
           "{\"name\": \"desktop\", \"x\": 0, \"y\": 0, \"width\": 1920, \"height\": 1200,"
           " \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}, " +
           "{\"name\": \"" + laptop_screen_name + "\", \"x\": " + QByteArray::number(l.x()) +
           ", \"y\": " + QByteArray::number(l.y()) + ", \"width\": " + QByteArray::number(l.width()) +
           ", \"height\": " + QByteArray::number(l.height()) +
           ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
}

// The laptop screen, or nullptr where the tests run on another platform.
inline QScreen* laptop_screen()
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(laptop_screen_name))
            return screen;
    return nullptr;
}

} // namespace qvtest

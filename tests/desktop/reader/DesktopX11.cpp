#include "DesktopX11.h"

#include <QGuiApplication>
#include <X11/Xlib.h>

namespace skerra::testing::DesktopX11 {

namespace {

Display* display() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

} // namespace

unsigned long inputFocus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);
    return focus;
}

unsigned long windowUnderPointer() {
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(display(), DefaultRootWindow(display()), &root, &child, &rootX, &rootY, &x, &y,
                  &mask);
    return child;
}

std::string windowName(unsigned long window) {
    char* name = nullptr;
    if (XFetchName(display(), window, &name) == 0 || name == nullptr) {
        return {};
    }
    std::string result(name);
    XFree(name);
    return result;
}

} // namespace skerra::testing::DesktopX11

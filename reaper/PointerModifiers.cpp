#include "PointerModifiers.h"

#include <mutex>

#if JUCE_LINUX || JUCE_BSD
 // After JUCE: Xlib's macros (None, Bool, Status...) must not reach its headers.
 #include <X11/Xlib.h>
 #include <dlfcn.h>
#endif

namespace torvel
{
#if JUCE_LINUX || JUCE_BSD

// The X library is loaded at run time, as JUCE loads it, so that the module
// does not need it to load. It is never unloaded once loaded: Xlib keeps
// process-wide state that its connections set up (its locale and resource
// databases among them), which must not vanish with the code that owns it
// while JUCE or the host still hold on to it. The connection is closed.
struct PointerModifiers::Connection
{
    using OpenDisplay = Display* (*) (const char*);
    using CloseDisplay = int (*) (Display*);
    using DefaultRootWindow = Window (*) (Display*);
    using QueryPointer = Bool (*) (Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*);

    explicit Connection (const char* displayName)
    {
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
        if (library == nullptr)
            return;

        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (library, "XCloseDisplay"));
        defaultRootWindow = reinterpret_cast<DefaultRootWindow> (dlsym (library, "XDefaultRootWindow"));
        queryPointer = reinterpret_cast<QueryPointer> (dlsym (library, "XQueryPointer"));

        if (openDisplay != nullptr && closeDisplay != nullptr && defaultRootWindow != nullptr && queryPointer != nullptr)
            display = openDisplay (displayName);
    }

    ~Connection()
    {
        if (display != nullptr)
            closeDisplay (display);
        if (library != nullptr)
            dlclose (library);
    }

    // The pointer's mask: the modifier keys and buttons held now. The
    // server reports it wherever the pointer is, on this screen or not.
    unsigned int queryMask()
    {
        const std::lock_guard<std::mutex> hold (lock);
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        queryPointer (display, defaultRootWindow (display), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
        return mask;
    }

    void* library = nullptr;
    CloseDisplay closeDisplay = nullptr;
    DefaultRootWindow defaultRootWindow = nullptr;
    QueryPointer queryPointer = nullptr;
    Display* display = nullptr;
    std::mutex lock; // Xlib connections are not safe to share between threads by themselves
};

namespace
{
juce::ModifierKeys modifiersFromMask (unsigned int mask) noexcept
{
    int flags = 0;
    if ((mask & ShiftMask) != 0)   flags |= juce::ModifierKeys::shiftModifier;
    if ((mask & ControlMask) != 0) flags |= juce::ModifierKeys::ctrlModifier;
    if ((mask & Mod1Mask) != 0)    flags |= juce::ModifierKeys::altModifier; // Alt, as X maps it
    if ((mask & Button1Mask) != 0) flags |= juce::ModifierKeys::leftButtonModifier;
    if ((mask & Button2Mask) != 0) flags |= juce::ModifierKeys::middleButtonModifier;
    if ((mask & Button3Mask) != 0) flags |= juce::ModifierKeys::rightButtonModifier;
    return juce::ModifierKeys (flags);
}
} // namespace

PointerModifiers::PointerModifiers (const char* displayName)
    : connection (std::make_unique<Connection> (displayName))
{
}

bool PointerModifiers::isConnected() const noexcept { return connection->display != nullptr; }

juce::ModifierKeys PointerModifiers::read()
{
    return isConnected() ? modifiersFromMask (connection->queryMask()) : juce::ModifierKeys();
}

#else

struct PointerModifiers::Connection
{
};

PointerModifiers::PointerModifiers (const char*) {}
bool PointerModifiers::isConnected() const noexcept { return false; }
juce::ModifierKeys PointerModifiers::read() { return {}; }

#endif

PointerModifiers::~PointerModifiers() = default;

std::shared_ptr<PointerModifiers> PointerModifiers::getShared()
{
    // Only a weak reference here: the shares decide when it closes.
    static std::mutex lock;
    static std::weak_ptr<PointerModifiers> shared;

    const std::lock_guard<std::mutex> hold (lock);
    auto connection = shared.lock();
    if (connection == nullptr)
    {
        connection = std::make_shared<PointerModifiers>();
        shared = connection;
    }
    return connection;
}

juce::ModifierKeys PointerModifiers::current (std::shared_ptr<PointerModifiers>& share)
{
   #if JUCE_LINUX || JUCE_BSD
    if (share == nullptr)
        share = getShared();
    return share->read();
   #else
    juce::ignoreUnused (share);
    return juce::ModifierKeys::getCurrentModifiersRealtime();
   #endif
}
} // namespace torvel

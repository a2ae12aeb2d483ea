// ConvertSelection to a window of our own, the answer awaited with poll() up to a deadline,
// the property's size asked with a zero-length GetProperty before anything is fetched.
#include "platform/X11Selection.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <xcb/xcb.h>
#include <xcb/xcbext.h> // xcb_poll_for_reply

namespace {

using Clock = std::chrono::steady_clock;

// Owns one reply or event that xcb allocated with malloc and frees it at scope end; a null pointer
// tests false, so a failed or late reply is caught with !.
template <typename T> struct Freed {
    T* pointer;
    ~Freed() { std::free(pointer); }
    T* operator->() const { return pointer; }
    explicit operator bool() const { return pointer != nullptr; }
};

// Positions in AtomNames and in Connection::atoms; this order must match the names' order, and
// AtomCount sizes both arrays.
enum AtomIndex {
    Clipboard,
    Utf8String,
    String,
    Text,
    TextPlainUtf8,
    TextPlain,
    Targets,
    Incr,
    OurProperty,
    AtomCount
};

// All are interned together in setUp; the last is the property our window receives converted
// selections in.
constexpr std::array<std::string_view, AtomCount> AtomNames = {"CLIPBOARD",
                                                               "UTF8_STRING",
                                                               "STRING",
                                                               "TEXT",
                                                               "text/plain;charset=utf-8",
                                                               "text/plain",
                                                               "TARGETS",
                                                               "INCR",
                                                               "FISKALO_SELECTION"};

// At most this many targets are looked at: an owner cannot make the list cost more.
constexpr std::uint32_t MaxTargets = 1024;

// Turns Latin-1, as the STRING target delivers it, into UTF-8: bytes below 0x80 stay, any other
// becomes two bytes, so the result is at most twice as long.
std::string latin1ToUtf8(std::string_view latin1)
{
    std::string text;
    text.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // For 0xE9: 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) = 0xA9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

} // namespace

// The connection, our hidden window and the interned atoms; readText and offersText make it on
// first use and keep it between calls until the server fails.
struct X11Selection::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_NONE;
    std::array<xcb_atom_t, AtomCount> atoms{};

    ~Connection()
    {
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
    }

    // False once xcb has marked the connection broken; every later request would fail, so callers
    // drop the connection.
    bool usable() const
    {
        return connection != nullptr && xcb_connection_has_error(connection) == 0;
    }

    // Waits for what poll() says is readable, until the deadline; false once it has passed.
    bool waitReadable(Clock::time_point deadline) const
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !usable()) {
            return false;
        }
        pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
        // The cast drops any fraction of a millisecond, so one is added to wake at or after the
        // deadline; a poll error ends the wait as if it had passed.
        return ::poll(&readable, 1, static_cast<int>(left.count()) + 1) >= 0;
    }

    // Waits for the reply to the request with this sequence number without xcb's blocking call, so
    // the deadline holds; an X error is freed and gives null, as a timeout does. The caller frees
    // the reply.
    template <typename Reply> Reply* reply(unsigned int sequence, Clock::time_point deadline) const
    {
        // Requests stay in xcb's buffer until flushed; without this the server would never see the
        // question being waited for.
        xcb_flush(connection);
        for (;;) {
            void* answer = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(connection, sequence, &answer, &error) != 0) {
                std::free(error);
                return static_cast<Reply*>(answer);
            }
            if (!waitReadable(deadline)) {
                return nullptr;
            }
        }
    }

    // The SelectionNotify that answers a request for target; null past the deadline.
    xcb_selection_notify_event_t* selectionNotify(xcb_atom_t target,
                                                  Clock::time_point deadline) const
    {
        xcb_flush(connection);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                // The high bit marks events sent with SendEvent, which is how owners deliver
                // SelectionNotify, so it is masked off before comparing.
                if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY) {
                    auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                    if (notify->requestor == window && notify->target == target) {
                        return notify;
                    }
                }
                std::free(event);
            }
            if (!waitReadable(deadline)) {
                return nullptr;
            }
        }
    }

    // Connects to the display named by DISPLAY, makes a 1x1 input-only window on its screen and
    // interns every atom; false when a step fails or an atom reply misses the deadline.
    bool setUp(Clock::time_point deadline)
    {
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (!usable()) {
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // xcb_connect reports the screen number from DISPLAY; its root is reached by stepping the
        // iterator that many times.
        for (int skip = 0; skip < screenNumber && screens.rem > 0; ++skip) {
            xcb_screen_next(&screens);
        }
        if (screens.rem == 0) {
            return false;
        }
        window = xcb_generate_id(connection);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // The window exists only to receive the property.
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1,
                          0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
        // Every intern request goes out before any reply is read, so the atoms cost one round trip
        // rather than one per atom.
        for (std::size_t index = 0; index < AtomCount; ++index) {
            cookies[index] =
                xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(AtomNames[index].size()),
                                AtomNames[index].data());
        }
        for (std::size_t index = 0; index < AtomCount; ++index) {
            const Freed<xcb_intern_atom_reply_t> answer{
                reply<xcb_intern_atom_reply_t>(cookies[index].sequence, deadline)};
            if (!answer) {
                return false;
            }
            atoms[index] = answer->atom;
        }
        return true;
    }

    // Asks the owner to put the selection as target into our property; NoText when it will
    // not, NoAnswer when it does not say in time.
    Outcome convert(xcb_atom_t target, Clock::time_point deadline,
                    xcb_atom_t selection = XCB_NONE) const
    {
        if (selection == XCB_NONE) {
            selection = atoms[Clipboard];
        }
        // Asked first, so a selection with no owner is NoText at once instead of waiting for a
        // SelectionNotify that would never come.
        const Freed<xcb_get_selection_owner_reply_t> owner{reply<xcb_get_selection_owner_reply_t>(
            xcb_get_selection_owner(connection, selection).sequence, deadline)};
        if (!owner) {
            return Outcome::NoAnswer;
        }
        if (owner->owner == XCB_NONE) {
            return Outcome::NoText;
        }
        // An answer that came too late for an earlier question is no answer to this one.
        while (xcb_generic_event_t* stale = xcb_poll_for_event(connection)) {
            std::free(stale);
        }
        // Deleted before asking, so a value left from an earlier conversion cannot be read as this
        // answer.
        xcb_delete_property(connection, window, atoms[OurProperty]);
        xcb_convert_selection(connection, window, selection, target, atoms[OurProperty],
                              XCB_CURRENT_TIME);
        const Freed<xcb_selection_notify_event_t> notify{selectionNotify(target, deadline)};
        if (!notify) {
            return Outcome::NoAnswer;
        }
        // An owner that refuses the target answers with property None.
        return notify->property == XCB_NONE ? Outcome::NoText : Outcome::Text;
    }

    // The property's type and size in bytes, asked without fetching any of it.
    bool propertySize(xcb_atom_t& type, std::uint32_t& bytes, Clock::time_point deadline) const
    {
        // A length of zero fetches no data, yet bytes_after still gives the whole value's size,
        // e.g. 10 for a ten-byte text.
        const Freed<xcb_get_property_reply_t> size{reply<xcb_get_property_reply_t>(
            xcb_get_property(connection, 0, window, atoms[OurProperty], XCB_GET_PROPERTY_TYPE_ANY,
                             0, 0)
                .sequence,
            deadline)};
        if (!size) {
            return false;
        }
        type = size->type;
        bytes = size->bytes_after;
        return true;
    }

    // Fetches the property (at most bytes of it) and removes it from the server.
    std::string fetch(std::uint32_t bytes, Clock::time_point deadline) const
    {
        // Lengths are in 4-byte units rounded up: 10 bytes ask for (10+3)/4 = 3. delete=1 removes
        // the property only when the whole value was read, which holds when bytes is its full
        // size.
        const Freed<xcb_get_property_reply_t> value{reply<xcb_get_property_reply_t>(
            xcb_get_property(connection, 1, window, atoms[OurProperty], XCB_GET_PROPERTY_TYPE_ANY,
                             0, (bytes + 3) / 4)
                .sequence,
            deadline)};
        if (!value) {
            return {};
        }
        const int length = xcb_get_property_value_length(value.pointer);
        const auto* data = static_cast<const char*>(xcb_get_property_value(value.pointer));
        return std::string(data, static_cast<std::size_t>(std::max(length, 0)));
    }
};

X11Selection::X11Selection() = default;
X11Selection::~X11Selection() = default;

// Every step shares one deadline, so the whole call, connecting included, takes about wait at
// most; a failed setUp keeps no connection, so the next call connects again.
X11Selection::Reading X11Selection::readText(std::size_t maxBytes, std::chrono::milliseconds wait,
                                             Which which)
{
    const Clock::time_point deadline = Clock::now() + wait;
    if (!m_connection) {
        m_connection = std::make_unique<Connection>();
        if (!m_connection->setUp(deadline)) {
            m_connection.reset();
            return {Outcome::NoAnswer, {}};
        }
    }
    Connection& x = *m_connection;
    if (!x.usable()) {
        m_connection.reset(); // the server went away: connect afresh next time
        return {Outcome::NoAnswer, {}};
    }
    const xcb_atom_t selection =
        which == Which::Primary ? static_cast<xcb_atom_t>(XCB_ATOM_PRIMARY) : x.atoms[Clipboard];
    // UTF8_STRING is asked first; STRING only when the owner refuses it, and its Latin-1 result is
    // converted.
    for (const AtomIndex target : {Utf8String, String}) {
        const Outcome converted = x.convert(x.atoms[target], deadline, selection);
        if (converted == Outcome::NoText) {
            continue;
        }
        // NoAnswer ends the call rather than spending what is left of the deadline on the second
        // target.
        if (converted != Outcome::Text) {
            return {converted, {}};
        }
        xcb_atom_t type = XCB_NONE;
        std::uint32_t bytes = 0;
        if (!x.propertySize(type, bytes, deadline)) {
            return {Outcome::NoAnswer, {}};
        }
        // bytes comes from the zero-length query alone, so a value above maxBytes costs no
        // transfer; deleting the property and flushing leaves none of it on the server.
        if (type == x.atoms[Incr] || bytes > maxBytes) {
            // Sent in pieces only when it is large; nothing of it is fetched.
            xcb_delete_property(x.connection, x.window, x.atoms[OurProperty]);
            xcb_flush(x.connection);
            return {Outcome::TooLong, {}};
        }
        std::string text = x.fetch(bytes, deadline);
        return {Outcome::Text, target == String ? latin1ToUtf8(text) : std::move(text)};
    }
    return {Outcome::NoText, {}};
}

// Asks the CLIPBOARD owner for TARGETS, the atoms of the formats it can convert to, and looks for
// any of five text atoms; the connection is made and kept as in readText.
X11Selection::Outcome X11Selection::offersText(std::chrono::milliseconds wait)
{
    const Clock::time_point deadline = Clock::now() + wait;
    if (!m_connection) {
        m_connection = std::make_unique<Connection>();
        if (!m_connection->setUp(deadline)) {
            m_connection.reset();
            return Outcome::NoAnswer;
        }
    }
    Connection& x = *m_connection;
    if (!x.usable()) {
        m_connection.reset();
        return Outcome::NoAnswer;
    }
    const Outcome converted = x.convert(x.atoms[Targets], deadline);
    if (converted != Outcome::Text) {
        return converted;
    }
    xcb_atom_t type = XCB_NONE;
    std::uint32_t bytes = 0;
    if (!x.propertySize(type, bytes, deadline)) {
        return Outcome::NoAnswer;
    }
    // At most MaxTargets atoms are fetched, 4096 bytes with 4-byte atoms, whatever size the owner
    // reports.
    const std::string list =
        x.fetch(std::min<std::uint32_t>(bytes, MaxTargets * sizeof(xcb_atom_t)), deadline);
    // A capped fetch can leave bytes unread, and then delete=1 does not remove the property, so it
    // is removed here.
    xcb_delete_property(x.connection, x.window, x.atoms[OurProperty]);
    xcb_flush(x.connection);
    // Steps one atom at a time and ignores a trailing piece shorter than an atom: 10 bytes yield
    // the atoms at 0 and 4.
    for (std::size_t at = 0; at + sizeof(xcb_atom_t) <= list.size(); at += sizeof(xcb_atom_t)) {
        xcb_atom_t offered = XCB_NONE;
        std::memcpy(&offered, list.data() + at, sizeof offered);
        // TEXT and both text/plain names count here, though readText itself asks only for
        // UTF8_STRING and STRING.
        for (const AtomIndex text : {Utf8String, String, Text, TextPlainUtf8, TextPlain}) {
            if (offered == x.atoms[text]) {
                return Outcome::Text;
            }
        }
    }
    return Outcome::NoText;
}

#include "hosts/x11/x11_picture.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "devices/program_end.h"

namespace {

// Pixels the buffer holds: a quarter of a megabyte at 32 bits, some rows of the widest
// window. Most presents send a few blocks; a whole window goes in bands.
constexpr std::size_t bufferPixels = std::size_t{1} << 16;

const char* visualClassName(int visualClass) {
    switch (visualClass) {
        case StaticGray:
            return "static grey";
        case GrayScale:
            return "grey scale";
        case StaticColor:
            return "static colour";
        case PseudoColor:
            return "palette colour (PseudoColor)";
        case DirectColor:
            return "direct colour";
        default:
            return "true colour";
    }
}

int bitsPerPixel(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth)
            bits = formats[i].bits_per_pixel;
    }
    XFree(formats);
    return bits;
}

// Bytes from one row of a band to the next: the server's rows end on 32 bits.
std::size_t rowBytes(int width, int bytesPerPixel) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel) + 3) / 4 * 4;
}

bool attachFailed = false;
int onAttachError(Display* /*display*/, XErrorEvent* /*error*/) {
    attachFailed = true;
    return 0;
}

}  // namespace

std::optional<PixelFormat> X11Picture::formatOf(Display* display, const XWindowAttributes& window,
                                                std::string& refusal) {
    const Visual& visual = *window.visual;
    const int bits = bitsPerPixel(display, window.depth);
    const std::uint32_t colours =
        static_cast<std::uint32_t>(visual.red_mask | visual.green_mask | visual.blue_mask);
    if (visual.c_class != TrueColor || (bits != 16 && bits != 32) || window.depth < 15 ||
        std::popcount(colours) != window.depth - (window.depth == 32 ? 8 : 0)) {
        refusal = std::string(visualClassName(visual.c_class)) + " of depth " +
                  std::to_string(window.depth);
        return std::nullopt;
    }
    // Only a visual of depth 32 has alpha bits, which must be set for the pixels to show.
    const std::uint32_t alpha = window.depth == 32 ? ~colours : 0;
    return PixelFormat::ofMasks(static_cast<std::uint32_t>(visual.red_mask),
                                static_cast<std::uint32_t>(visual.green_mask),
                                static_cast<std::uint32_t>(visual.blue_mask), alpha);
}

X11Picture::X11Picture(Display* display, Drawable window, const XWindowAttributes& attributes)
    : display_(display), window_(window) {
    bytesPerPixel_ = bitsPerPixel(display, attributes.depth) / 8;
    capacity_ = bufferPixels * static_cast<std::size_t>(bytesPerPixel_);
    const auto depth = static_cast<unsigned>(attributes.depth);
    shared_ = attachSharedMemory(capacity_);
    if (shared_) {
        buffer_ = segment_.shmaddr;
        image_ =
            XShmCreateImage(display_, attributes.visual, depth, ZPixmap, buffer_, &segment_, 1, 1);
    } else {
        plainBuffer_.resize(capacity_);
        buffer_ = plainBuffer_.data();
        image_ = XCreateImage(display_, attributes.visual, depth, ZPixmap, 0, buffer_, 1, 1, 32, 0);
    }
    if (image_ == nullptr)
        fatalError("cannot make a picture for the window; close other programs");
    // The pixels are in this machine's order; Xlib swaps them for a server whose order
    // differs (shared memory is only used where the orders agree).
    image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (bytesPerPixel_ != 4)
        wide_.resize(bufferPixels);
}

// The segment is marked for removal as soon as the server has it, so that it goes with
// the end of the run however the run ends.
bool X11Picture::attachSharedMemory(std::size_t bytes) {
    const bool sameOrder =
        (ImageByteOrder(display_) == LSBFirst) == (std::endian::native == std::endian::little);
    if (!sameOrder || XShmQueryExtension(display_) == False)
        return false;
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0)
        return false;
    void* address = shmat(segment_.shmid, nullptr, 0);
    if (reinterpret_cast<std::intptr_t>(address) == -1) {  // shmat's failure
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        return false;
    }
    segment_.shmaddr = static_cast<char*>(address);
    segment_.readOnly = True;
    // A server on another machine cannot attach it, and says so with an error.
    attachFailed = false;
    const XErrorHandler earlier = XSetErrorHandler(onAttachError);
    const bool attached = XShmAttach(display_, &segment_) != False;
    XSync(display_, False);
    XSetErrorHandler(earlier);
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached || attachFailed) {
        shmdt(segment_.shmaddr);
        return false;
    }
    return true;
}

// Only what is the run's own is let go: the connection may be gone, and closing it detaches
// the segment at the server.
X11Picture::~X11Picture() {
    if (image_ != nullptr) {
        image_->data = nullptr;
        XDestroyImage(image_);
    }
    if (shared_)
        shmdt(segment_.shmaddr);
}

void X11Picture::send(const ScreenPainter& painter, const std::uint8_t* picture,
                      const Rectangle& rect, GC gc) {
    sendBands(rect, gc, [&](const Rectangle& band, std::uint32_t* out, int pitch) {
        painter.paintRect(picture, band, out, pitch);
    });
}

void X11Picture::send(const std::uint32_t* pixels, const Rectangle& rect, GC gc) {
    sendBands(rect, gc, [&](const Rectangle& band, std::uint32_t* out, int pitch) {
        for (int y = 0; y < band.height; ++y) {
            std::copy_n(pixels + static_cast<std::ptrdiff_t>(band.y - rect.y + y) * rect.width,
                        band.width, out + static_cast<std::ptrdiff_t>(y) * pitch);
        }
    });
}

template <class Paint>
void X11Picture::sendBands(const Rectangle& rect, GC gc, const Paint& paint) {
    const std::size_t stride = rowBytes(rect.width, bytesPerPixel_);
    const int bandRows = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(rect.height),
        std::min(capacity_ / stride, bufferPixels / static_cast<std::size_t>(rect.width))));
    for (int top = 0; top < rect.height; top += bandRows) {
        const Rectangle band{rect.x, rect.y + top, rect.width,
                             std::min(bandRows, rect.height - top)};
        const std::size_t bytes = stride * static_cast<std::size_t>(band.height);
        // The server reads a shared band when it handles the request: the buffer is used
        // from its start again only once it has handled all that were sent.
        if (!shared_ || used_ + bytes > capacity_) {
            if (shared_ && used_ > 0)
                XSync(display_, False);
            used_ = 0;
        }
        char* data = buffer_ + used_;
        if (bytesPerPixel_ == 4) {
            paint(band, reinterpret_cast<std::uint32_t*>(data), static_cast<int>(stride / 4));
        } else {
            paint(band, wide_.data(), band.width);
            for (int y = 0; y < band.height; ++y) {
                const std::uint32_t* in =
                    wide_.data() + static_cast<std::ptrdiff_t>(y) * band.width;
                char* out = data + static_cast<std::size_t>(y) * stride;
                for (int x = 0; x < band.width; ++x) {
                    const auto pixel = static_cast<std::uint16_t>(in[x]);
                    std::memcpy(out + std::ptrdiff_t{2} * x, &pixel, sizeof pixel);
                }
            }
        }
        image_->width = band.width;
        image_->height = band.height;
        image_->bytes_per_line = static_cast<int>(stride);
        image_->data = data;
        const auto width = static_cast<unsigned>(band.width);
        const auto height = static_cast<unsigned>(band.height);
        if (shared_) {
            XShmPutImage(display_, window_, gc, image_, 0, 0, band.x, band.y, width, height, False);
        } else {
            XPutImage(display_, window_, gc, image_, 0, 0, band.x, band.y, width, height);
        }
        used_ += bytes;
    }
}

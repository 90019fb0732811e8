#pragma once
// The two images of a widget: a first one and a second one for another state (hover, pressed,
// active), which may be null or the very same image as the first. The pair owns them and
// deletes each distinct image exactly once: when it goes, and when Set lets go of an image it
// no longer holds. UI thread only, like the widgets holding it. Delete is a seam for tests.
#include <memory>

#include "widgets/GdiPlusBitmap.h"

template <class Image, class Delete = std::default_delete<Image>>
class ImagePairOf {
public:
    ImagePairOf() = default;
    ~ImagePairOf() { Set(nullptr, nullptr); }
    ImagePairOf(const ImagePairOf&) = delete;             // a copy would delete twice
    ImagePairOf& operator=(const ImagePairOf&) = delete;
    ImagePairOf(ImagePairOf&& o) noexcept : m_first(o.m_first), m_second(o.m_second) {
        o.m_first = o.m_second = nullptr;
    }
    ImagePairOf& operator=(ImagePairOf&& o) noexcept {
        if (this != &o) {
            Set(o.m_first, o.m_second);
            o.m_first = o.m_second = nullptr;
        }
        return *this;
    }

    // Takes both images. What was held before and is neither of them now is deleted, once,
    // so setting an image the pair already holds keeps it alive.
    void Set(Image* first, Image* second) {
        Image* oldFirst = m_first;
        Image* oldSecond = m_second;
        m_first = first;
        m_second = second;
        if (oldFirst && !Holds(oldFirst)) Delete()(oldFirst);
        if (oldSecond && oldSecond != oldFirst && !Holds(oldSecond)) Delete()(oldSecond);
    }
    void Clear() { Set(nullptr, nullptr); }

    Image* First() const { return m_first; }
    Image* Second() const { return m_second; }
    // The second image when it is wanted and there is one, else the first.
    Image* Pick(bool second) const { return second && m_second ? m_second : m_first; }

private:
    bool Holds(const Image* image) const { return image == m_first || image == m_second; }

    Image* m_first = nullptr;
    Image* m_second = nullptr;
};

using ImagePair = ImagePairOf<CGdiPlusBitmapResource>;

// The common base of the points and boxes of a layout (KXLayout): an object in layout
// coordinates that knows its layout, so that it converts to and from screen coordinates. A
// default-constructed object has no layout; it converts without mapping and is inside nothing.
#pragma once

class KXGeoVector2D;
class KXLayout;

class KXLayoutObject {
public:
    explicit KXLayoutObject(const KXLayout* layout = nullptr) : mpLayout(layout) {}
    KXLayoutObject(const KXLayoutObject&) = default;
    KXLayoutObject& operator=(const KXLayoutObject&) = default;
    virtual ~KXLayoutObject() = default;

    // Moves the object along the layout's own axes.
    virtual KXLayoutObject& operator+=(const KXGeoVector2D& vector) = 0;
    // The object lies inside its layout's bounding box, on the screen.
    virtual bool IsInsideLayout() const = 0;

    const KXLayout* GetLayout() const { return mpLayout; }

protected:
    const KXLayout* mpLayout;  // not owned
};

#pragma once
// The application's resource files and the pictures loaded from them.
//
// A picture is a QImage in Format_ARGB32 whose alpha channel is the picture's mask; a null QImage
// is "no picture". A missing resource counts as a damaged installation: GetFile tells the user,
// asks the application to quit and still returns, so callers carry on with blank pictures until
// the program has ended.

#include <QImage>
#include <QString>

namespace Resources {

// The path of the named resource in the main bundle ("ActionBar.tiff": base name "ActionBar", type
// "tiff"; fields after the second are ignored). A resource the bundle does not have raises
// CFNilObjectException; every exception leaves with the bundle's trace lines and two of its own:
// "Resources.GetFile: Name: " and the name, then "Folderitem: " and the path or "nil".
QString FindFile(const QString& name);

// FindFile for the program's pictures: when the resource is missing, the missing-resource message,
// a quit request and "" as the answer. Other exceptions pass on.
QString GetFile(const QString& name);

// The main bundle's resource folder, or "".
QString GetResourceFolder();

// Reads the named resource with the platform's picture reader (format told by content). A missing
// file gives a blank 32 x 32 picture, an unreadable one no picture. A non-empty mask name draws
// that resource into the picture's mask at its own size.
QImage GetPicture(const QString& name, const QString& maskName);

// Reads the named resource as PNG, its alpha as the mask: blank 32 x 32 when missing, blank
// 10 x 10 when it is not a PNG that can be decoded.
QImage GetPNGPicture(const QString& name);

// Reads the named resource, its alpha as the mask: blank 32 x 32 when missing; a file that
// can't be read raises NilObjectException.
QImage GetTiffPicture(const QString& name);

// A new picture of the given size in which every pixel is transparent.
QImage BlankPicture(int width, int height);

// Reads a picture file whatever its name says (the content tells the format); a null image when
// it can't be read. The result is Format_ARGB32.
QImage ReadPicture(const QString& path);

// Draws mask into picture's mask at the top left corner at the mask's own size: black shows the
// pixel, white hides it, greys in between; pixels outside the mask keep their transparency.
void DrawIntoMask(QImage& picture, const QImage& mask);

} // namespace Resources

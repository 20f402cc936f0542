/*
 * Finds resource files through the main bundle and reads them as ARGB32 pictures. GetFile turns a
 * missing file into a message and a quit request. The picture getters differ when something fails:
 * GetPicture answers a 32 x 32 blank for a missing file and a null image for an unreadable one.
 * GetPNGPicture answers a 10 x 10 blank for an unreadable file, and GetTiffPicture throws.
 * DrawIntoMask writes a grey mask picture into a picture's alpha channel.
 */
#include "app/Resources.h"

#include "common/FileCommands.h"
#include "common/MakerAddresses.h"
#include "common/RuntimeException.h"
#include "framework/DesktopServices.h"
#include "framework/MessageBox.h"
#include "platform/macos/CFBundle.h"
#include "platform/macos/CoreFoundation.h"

#include <QCoreApplication>
#include <QImageReader>

namespace Resources {

namespace {
QString missingResourceMessage(const QString& name)
{
    return QCoreApplication::applicationName()
        + QStringLiteral(" could not locate some important resource files.\r\r")
        + QStringLiteral("The file ") + name
        + QStringLiteral(" could not be found within the bundle. This may be the case if you made "
                         "changes to the application bundle or did not download from ")
        + MakerAddresses::get(MakerAddresses::Address::WebSite)
        + QStringLiteral(". Try downloading the application again from ")
        + MakerAddresses::get(MakerAddresses::Address::ProductsPage)
        + QStringLiteral(". The application will now quit.");
}

// The main bundle, retained once more: its wrapper releases the reference when it is freed, and
// the main bundle's reference is not the program's.
std::unique_ptr<CFBundle> mainBundle()
{
    auto bundle = std::make_unique<CFBundle>();
    CoreFoundation::Retain(bundle->Handle());
    return bundle;
}

QImage read(QImageReader& reader)
{
    // A failed read is passed back null; only a decoded image is converted, so every non-null
    // result is ARGB32.
    QImage image = reader.read();
    if (image.isNull())
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}
} // namespace

QString FindFile(const QString& name)
{
    QString file;
    try {
        const QStringList fields = name.split(QLatin1Char('.'));
        // Only the first two dot-separated fields count: "pop-norm-left.png" asks for
        // "pop-norm-left" of type "png", and a name without a dot asks with an empty type.
        const std::optional<FolderItem> item = mainBundle()->GetNamedResource(fields.value(0), fields.value(1));
        if (item)
            file = item->AbsolutePath();
        return file;
    } catch (RuntimeException& e) {
        RuntimeExceptionPlus::setStackTrace(
            e, RuntimeExceptionPlus::stackTrace(e) + QStringLiteral("\nResources.GetFile: Name: ") + name);
        // Cascade raises the error again with the path, or "nil", added to its trace, so control
        // never reaches the end of the function from here.
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Folderitem: ")
                                             + (FileCommands::FileIsOK(file) ? file : QStringLiteral("nil")));
    }
}

QString GetFile(const QString& name)
{
    // Only CFNilObjectException is absorbed; any other runtime error from FindFile reaches the
    // caller.
    QString file;
    try {
        file = FindFile(name);
    } catch (const CFNilObjectException&) {
        // The bundle has no such resource: a damaged installation, told below.
    }
    if (FileCommands::FileIsOK(file))
        return file;
    // The quit is only requested, so the caller still receives "" and carries on.
    fw::MessageBox::showPlain(missingResourceMessage(name));
    fw::DesktopServices::requestQuit();
    return QString();
}

QString GetResourceFolder()
{
    const std::optional<FolderItem> folder = mainBundle()->GetResourceFolder();
    return folder ? folder->AbsolutePath() : QString();
}

QImage BlankPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    return picture;
}

QImage ReadPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return read(reader);
}

void DrawIntoMask(QImage& picture, const QImage& mask)
{
    if (picture.isNull() || mask.isNull())
        return;
    // Non-premultiplied ARGB32 lets each scan line be read as QRgb and the alpha be replaced
    // without touching the colour channels.
    if (picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage source = mask.convertToFormat(QImage::Format_ARGB32);
    // Only the overlap is masked; pixels of the picture outside the mask keep their alpha.
    const int width = qMin(picture.width(), source.width());
    const int height = qMin(picture.height(), source.height());
    for (int y = 0; y < height; ++y) {
        auto* target = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // The mask picture is drawn over the mask that is there, so its own transparent
            // pixels leave that mask as it was.
            const int coverage = qAlpha(from[x]);
            const int oldMaskLevel = 255 - qAlpha(target[x]);
            // The mask level is 255 minus alpha, blended by the mask pixel's own alpha and
            // rounded. An opaque white mask pixel gives level 255, so alpha 0, and an opaque black
            // one gives alpha 255. White at coverage 128 over an opaque pixel gives
            // (255*128+127)/255 = 128, so alpha 127.
            const int maskLevel = (qGray(from[x]) * coverage + oldMaskLevel * (255 - coverage) + 127) / 255;
            target[x] = qRgba(qRed(target[x]), qGreen(target[x]), qBlue(target[x]), 255 - maskLevel);
        }
    }
}

QImage GetPicture(const QString& name, const QString& maskName)
{
    const QString file = GetFile(name);
    // GetFile has already told the user and asked to quit; the blank gives callers something to
    // draw meanwhile.
    if (!FileCommands::FileIsOK(file))
        return BlankPicture(32, 32);
    QImage picture = ReadPicture(file);
    if (picture.isNull())
        return picture;
    if (!maskName.isEmpty()) {
        const QString maskFile = GetFile(maskName);
        // A missing mask has already been reported by GetFile, and the picture is answered
        // unmasked.
        if (FileCommands::FileIsOK(maskFile))
            DrawIntoMask(picture, ReadPicture(maskFile));
    }
    return picture;
}

QImage GetPNGPicture(const QString& name)
{
    const QString file = GetFile(name);
    if (!FileCommands::FileIsOK(file))
        return BlankPicture(32, 32);
    QImageReader reader(file, "png");
    // The reader is pinned to PNG, so a file in any other format fails and yields the 10 x 10
    // blank.
    reader.setDecideFormatFromContent(false);
    const QImage picture = read(reader);
    return picture.isNull() ? BlankPicture(10, 10) : picture;
}

QImage GetTiffPicture(const QString& name)
{
    const QString file = GetFile(name);
    if (!FileCommands::FileIsOK(file))
        return BlankPicture(32, 32);
    const QImage picture = ReadPicture(file);
    if (picture.isNull())
        throw NilObjectException(QStringLiteral("The picture ") + name + QStringLiteral(" could not be read"));
    return picture;
}

} // namespace Resources

# `cpack -G DEB` (`make package`): one package, morvel_<version>_<arch>.deb, holding everything
# `cmake --install` puts in place. The shared libraries it needs are found by dpkg-shlibdeps;
# what the program loads without linking it is named here.
set(CPACK_PACKAGE_NAME morvel)
set(CPACK_PACKAGE_VENDOR "Morvel developers")
set(CPACK_PACKAGE_CONTACT "Morvel developers <morvel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo contact sheets, in a window and from scripts")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Morvel makes photo index sheets (contact sheets) from JPEG and BMP photos: a grid of cells "
  "with captions, a title line and a background, saved as a picture. Its window speaks Polish; "
  "morvel-sheet makes the same sheets from the command line.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://morvel.example.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Polish texts for the standard dialogs, and the faces that stand in for Tahoma and Arial.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation")

include(CPack)

# Installation as a desktop program, and its Debian package (`cpack -G DEB`).
#
# The program finds its folder of read-only files from its own path: an executable in
# "<prefix>/bin/" reads "<prefix>/share/tolvane/" (ProgramFolderFor), so these two places are
# fixed here rather than taken from GNUInstallDirs, whose settings could move them apart.
set(TOLVANE_INSTALL_BINDIR bin)
set(TOLVANE_INSTALL_DATADIR share)
set(TOLVANE_PROGRAM_FOLDER "${TOLVANE_INSTALL_DATADIR}/tolvane")
set(TOLVANE_APP_ID org.tolvane.EmailFinder)

install(TARGETS tolvane-cli RUNTIME DESTINATION ${TOLVANE_INSTALL_BINDIR})
# The runner of tolvane-cli searches on the machines of a cluster, and its Slurm counterpart,
# which users copy and submit with sbatch (docs/cluster.md).
install(PROGRAMS scripts/tolvane-cluster DESTINATION ${TOLVANE_INSTALL_BINDIR})
install(FILES scripts/slurm/tolvane-array.sbatch DESTINATION ${TOLVANE_PROGRAM_FOLDER}/slurm)

# The program folder. The copy of the engine profiles is the built-in text byte for byte, so an
# untouched installation searches exactly as the built-in profiles do, and an administrator can
# change the engines in one place.
install(FILES data/searchengines.txt DESTINATION ${TOLVANE_PROGRAM_FOLDER})
install(DIRECTORY data/logos/ DESTINATION ${TOLVANE_PROGRAM_FOLDER}/logos
        FILES_MATCHING PATTERN "*.bmp")
install(DIRECTORY data/help/ DESTINATION ${TOLVANE_PROGRAM_FOLDER}/help
        FILES_MATCHING PATTERN "*.html" PATTERN "*.css" PATTERN "*.png")

# The window program and what the desktop shows of it: its menu entry, its software-centre
# entry and its icon. Without the window there is nothing for them to start.
if(TARGET tolvane)
    install(TARGETS tolvane RUNTIME DESTINATION ${TOLVANE_INSTALL_BINDIR})
    install(FILES data/${TOLVANE_APP_ID}.desktop
            DESTINATION ${TOLVANE_INSTALL_DATADIR}/applications)
    install(FILES data/${TOLVANE_APP_ID}.metainfo.xml
            DESTINATION ${TOLVANE_INSTALL_DATADIR}/metainfo)
    install(FILES data/pictures/tolvane.svg
            DESTINATION ${TOLVANE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${TOLVANE_APP_ID}.svg)
    foreach(size IN ITEMS 32 64 128)
        install(FILES data/pictures/tolvane-${size}.png
                DESTINATION ${TOLVANE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${TOLVANE_APP_ID}.png)
    endforeach()
endif()

set(TOLVANE_PACKAGE_MAINTAINER "Tolvane developers <tolvane@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "The Tolvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Finds e-mail addresses on web sites and in local files")
set(CPACK_PACKAGE_DESCRIPTION
    "Tolvane E-mail finder crawls a web site, the results of a web search or a list of \
addresses, or scans local files, and lists the e-mail addresses it finds in a table that can \
be sorted and saved as text or CSV files. tolvane-cli runs the same search without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOLVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are the packages of the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# tolvane-cluster runs the shards with GNU parallel over ssh; the Slurm script needs Slurm's
# commands. Neither is needed for a search on one machine.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "parallel, openssh-client, slurm-client")
include(CPack)

# Makes the MSI from tarvelin.wxs: wixl writes it, msibuild adds what wixl
# cannot write (see tarvelin.wxs). Run by the build and by the MSI test, which
# makes a newer version to upgrade to:
#
#   cmake -DWIXL=<wixl> -DMSIBUILD=<msibuild> -DARCH=x64|x86 -DVERSION=<version>
#         -DPROGRAM=<tarvelin.exe> -DICON=<tarvelin.ico> -DOUTPUT=<msi> -P make_msi.cmake

if(ARCH STREQUAL "x64")
    set(program_files ProgramFiles64Folder)
    set(win64 yes)
else()
    set(program_files ProgramFilesFolder)
    set(win64 no)
endif()

# wixl takes the files it packs by names relative to the folder it runs in.
set(files ${OUTPUT}.files)
file(REMOVE_RECURSE ${files})
file(MAKE_DIRECTORY ${files})
file(COPY_FILE ${PROGRAM} ${files}/tarvelin.exe)
file(COPY_FILE ${ICON} ${files}/tarvelin.ico)
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${WIXL} --arch ${ARCH} -D Version=${VERSION} -D ProgramFilesFolder=${program_files}
                        -D Win64=${win64} -o ${OUTPUT} ${CMAKE_CURRENT_LIST_DIR}/tarvelin.wxs
                WORKING_DIRECTORY ${files} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${files})

function(query sql)
    execute_process(COMMAND ${MSIBUILD} ${OUTPUT} -q "${sql}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()
# Met when uninstalling too, which a removal by an upgrade also is: a
# component whose condition fails is left as it is.
query("UPDATE `Component` SET `Condition` = 'AUTOSTART=\"1\" OR REMOVE~=\"ALL\"'
           WHERE `Component` = 'Autostart'")
query("UPDATE `Component` SET `Condition` = 'GREETING' WHERE `Component` = 'Greeting'")
# With no SourceName, the SourceFolder property names the file itself.
query("CREATE TABLE `MoveFile` (`FileKey` CHAR(72) NOT NULL, `Component_` CHAR(72) NOT NULL,
           `SourceName` CHAR(255) LOCALIZABLE, `DestName` CHAR(255) LOCALIZABLE, `SourceFolder` CHAR(72),
           `DestFolder` CHAR(72) NOT NULL, `Options` SHORT NOT NULL PRIMARY KEY `FileKey`)")
query("INSERT INTO `MoveFile` (`FileKey`, `Component_`, `DestName`, `SourceFolder`, `DestFolder`, `Options`)
           VALUES ('Greeting', 'Greeting', 'tarvelin.dat', 'GREETING', 'GREETINGDIR', 0)")
query("INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('MoveFiles', 3800)")
# The properties given on msiexec's command line that reach the elevated install.
query("UPDATE `Property` SET `Value` = 'AUTOSTART;GREETING;WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED'
           WHERE `Property` = 'SecureCustomProperties'")

# The image's first boot: finishes the package set-up that the chroot could not do (the build
# machine cannot run the i386 maintainer scripts) and makes the 32-bit Wine prefix, whose default
# desktop is a 1280x800 virtual desktop, so that every program started in a test shares it.
set -eu
dpkg --configure -a
/usr/lib/wine/wine --version
export WINEPREFIX=/root/pfx WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
Xvfb :1 -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
export DISPLAY=:1
for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done
timeout 1500 /usr/lib/wine/wine wineboot -i
/usr/lib/wine/wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Capzelt /f
/usr/lib/wine/wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Capzelt /d 1280x800 /f
timeout 300 /usr/lib/wine/wineserver -w
test -f "$WINEPREFIX/system.reg" && test ! -d "$WINEPREFIX/drive_c/windows/syswow64"
sync
echo prepared

#!/usr/bin/env bash
# The release (i686) exe needs 32-bit Wine, which these machines cannot run: their kernels have
# IA-32 emulation switched off. A whole Debian 12 system, emulated in software by QEMU, can.
#
#   vm.sh image       builds the system's disk image once per machine (as root: debootstrap,
#                     chroot, mkfs), kept in $CAPZELT_VM_CACHE; a current image is kept as it is
#   vm.sh test EXE    boots a throw-away snapshot of it and runs smoke.sh there on EXE; the
#                     pictures come back to the host, which checks them with PIL
#
# The emulator keeps both cores busy: run it after the other tests, not beside them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
CACHE=${CAPZELT_VM_CACHE:-/var/cache/capzelt/win32-vm}
SUITE=bookworm
# wine32:i386 is the 32-bit Wine; the i386 X libraries are those the 64-bit Wine has as well.
PKGS="linux-image-amd64 kmod iproute2 procps x11-utils xdotool xvfb wine wine64 wine32:i386
 libxrender1:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386 libxfixes3:i386 libxinerama1:i386
 libxcomposite1:i386"
STAMP=$(cat <(echo "$SUITE $PKGS") "$here/init" "$here/prepare.sh" | sha256sum | cut -c1-16)

T0=$SECONDS
say() { echo "[win32-vm +$((SECONDS - T0))s] $*"; }

qemu_pid=
stop_vm() { [ -z "$qemu_pid" ] || kill "$qemu_pid" 2>/dev/null || true; qemu_pid=; }
trap stop_vm EXIT
trap 'stop_vm; exit 1' INT TERM HUP

# run_vm SHARE DRIVE SECONDS: boots the image's kernel with SHARE as the guest's /mnt/share and
# waits for it to power off; past SECONDS the emulator is ended by its process id.
run_vm() {
  # panic=1 with -no-reboot: the emulator ends also when the power-off races with init's end.
  # Software emulation (TCG): the /dev/kvm of these machines does not boot a stock kernel.
  # SMAP off: with it, QEMU 7.2's TCG faults on an IRET from 32-bit user code and the guest
  # kernel kills every 32-bit Wine process.
  qemu-system-x86_64 -accel tcg,thread=multi -cpu max,-smap -M q35 -smp "$(nproc)" -m 3072 \
    -kernel "$CACHE/vmlinuz" -initrd "$CACHE/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 init=/sbin/capzelt-init quiet panic=1" \
    -drive "$2,if=virtio" -virtfs "local,path=$1,mount_tag=share,security_model=none,id=share" \
    -nic none -display none -monitor none -serial "file:$1/serial.log" -no-reboot \
    >"$1/qemu.log" 2>&1 &
  qemu_pid=$!
  local end=$((SECONDS + $3))
  while kill -0 "$qemu_pid" 2>/dev/null; do
    if [ $SECONDS -ge $end ]; then say "the VM ran over $3 s: stopped"; stop_vm; return 1; fi
    sleep 1
  done
  qemu_pid=
}

retry() { local n; for n in 1 2 3 4; do "$@" && return 0; say "failed (try $n): $*"; sleep $((n * 10)); done; return 1; }

# Runs where set -e does not hold (build_image || ...): each step that matters checks itself.
build_image() {
  local work=$CACHE/work root=$CACHE/work/root
  # A build that was cut short may have left its chroot mounts behind.
  findmnt -rn -o TARGET | grep -F "$root/" | sort -r | xargs -r umount -l
  rm -rf --one-file-system "$work" && mkdir -p "$work"
  # Debian's registry as apt here knows it.
  local sources mirror
  sources=$(apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT) $(ORIGIN)' |
    awk -v s=$SUITE '$1=="deb" && ($3==s || index($3, s"-")==1) && $5=="Debian" {print $1, $2, $3, $4}' | sort -u)
  mirror=$(awk -v s=$SUITE '$3==s {print $2; exit}' <<<"$sources")
  [ -n "$mirror" ] || { say "apt knows no Debian '$SUITE' registry"; return 1; }

  say "debootstrap from $mirror"
  bootstrap() { rm -rf --one-file-system "$root"; debootstrap --variant=minbase "$SUITE" "$root" "$mirror"; }
  retry bootstrap >"$work/debootstrap.log" 2>&1 || return 1
  printf '%s\n' "$sources" >"$root/etc/apt/sources.list"
  mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" ||
    return 1
  say "installing Wine (64- and 32-bit), Xvfb, xdotool and a kernel into the image"
  local rc=0
  # On a machine that cannot run 32-bit code some i386 maintainer scripts fail here: dpkg leaves
  # those packages unpacked and the first boot configures them. Only a missing package is fatal.
  chroot "$root" dpkg --add-architecture i386 &&
    retry chroot "$root" apt-get -q -o Acquire::Retries=5 update >"$work/apt.log" 2>&1 &&
    retry chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -q -o Acquire::Retries=5 \
      install -y --no-install-recommends --download-only $PKGS >>"$work/apt.log" 2>&1 ||
    { umount -R "$root/dev" "$root/proc"; say "downloading the packages failed: see $work/apt.log"; return 1; }
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -q install -y --no-install-recommends \
    $PKGS >>"$work/apt.log" 2>&1 || rc=$?
  umount -R "$root/dev" "$root/proc"
  if [ $rc -ne 0 ]; then
    local p
    for p in $PKGS; do
      chroot "$root" dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -qE 'ok (installed|unpacked|half-configured)' ||
        { say "$p is not in the image: see $work/apt.log"; return 1; }
    done
  fi
  chroot "$root" apt-get clean
  install -m 755 "$here/init" "$root/sbin/capzelt-init"
  cp "$root"/boot/vmlinuz-* "$CACHE/vmlinuz" && cp "$root"/boot/initrd.img-* "$CACHE/initrd.img" || return 1
  say "making the file system image"
  mkfs.ext4 -q -F -d "$root" -E root_owner=0:0 "$work/root.raw" 6G || return 1
  rm -rf --one-file-system "$root"

  say "first boot: package set-up and the 32-bit Wine prefix"
  cp "$here/prepare.sh" "$work/job.sh"
  run_vm "$work" "file=$work/root.raw,format=raw,cache=unsafe" 900 || true
  if [ "$(cat "$work/job.rc" 2>/dev/null)" != 0 ]; then
    tail -n 20 "$work/job.log" 2>/dev/null; say "the first boot failed: see $work"; return 1
  fi
  qemu-img convert -O qcow2 "$work/root.raw" "$CACHE/root.qcow2" || return 1
  echo "$STAMP" >"$CACHE/stamp"
  rm -rf "$work"
}

case ${1:-} in
  image)
    if [ "$(cat "$CACHE/stamp" 2>/dev/null)" = "$STAMP" ] && [ -f "$CACHE/root.qcow2" ]; then exit 0; fi
    [ "$(id -u)" -eq 0 ] || exec sudo bash "$0" image
    mkdir -p "$CACHE"
    [ "$(df --output=avail -k "$CACHE" | tail -n 1)" -gt 9000000 ] ||
      { say "building the image needs about 9 GB free in $CACHE"; exit 1; }
    exec 9>"$CACHE/.lock"; flock 9
    rm -f "$CACHE/stamp"
    say "building the emulated system's disk image in $CACHE (about 8 minutes)"
    build_image || { say "building the image failed"; exit 1; }
    say "image ready ($(du -h "$CACHE/root.qcow2" | cut -f1))"
    ;;
  test)
    exe=$(readlink -f "${2:?usage: vm.sh test EXE}")
    [ "$(cat "$CACHE/stamp" 2>/dev/null)" = "$STAMP" ] || { echo "no current image: run scripts/setup.sh" >&2; exit 1; }
    out=$(mktemp -d /tmp/capzelt-vm.XXXXXX)
    trap 'stop_vm; rm -rf "$out"' EXIT
    mkdir "$out/out"
    cp "$exe" "$out/Capzelt.exe"
    # The text reader's step shows its line with textpic, built beside the exe.
    cp "$(dirname "$exe")/tests/gui/textpic.exe" "$out/textpic.exe"
    cp "$here/smoke.sh" "$out/job.sh"
    say "booting a snapshot of the image"
    run_vm "$out" "file=$CACHE/root.qcow2,format=qcow2,snapshot=on" "${CAPZELT_VM_TIMEOUT:-600}" || true
    say "the VM has ended"
    sed 's/^/  /' "$out/result" 2>/dev/null || true
    if ! /usr/bin/python3 "$here/check.py" "$out"; then
      trap stop_vm EXIT
      for f in "$out/job.log" "$out"/out/*.log; do
        [ -s "$f" ] && { echo "--- ${f#"$out/"}"; tail -n 40 "$f"; }
      done
      say "the VM's files are in $out"; exit 1
    fi
    ;;
  *) echo "usage: vm.sh image | vm.sh test EXE" >&2; exit 2 ;;
esac

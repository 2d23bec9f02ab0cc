# The unattended run in a container: no display, a user of its own, the
# photos in /input and the video in /output.
#   podman build -t reelcraft .
#   podman run --rm -v ./photos:/input:ro -v ./videos:/output reelcraft   # /output/show.avi
#   podman run --rm -v ./photos:/input:ro -v ./videos:/output reelcraft /inputfolder=/input /outputfile=/output/album.avi
# Settings: mount a Reelcraft.reg at /config/Quillbyte/Reelcraft.reg, or give
# them in REELCRAFT_SETTINGS as the options of `reelcraft-batch settings`
# (-e REELCRAFT_SETTINGS="--size 1280x720 --fps 30 --effect random").
# Many shows: podman run ... reelcraft reelcraft-batch run /output --parent /input
# (docs/batch.md). tests/packaging/container_test.sh builds and checks it.
ARG BASE=docker.io/library/debian:bookworm-slim

# The build: the programs, the manual and the package, whose dependencies
# dpkg-shlibdeps computes from the binaries.
FROM ${BASE} AS build
RUN apt-get update \
 && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
      g++ cmake ninja-build pkg-config libgtest-dev qt6-base-dev \
      libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libraw-dev libx264-dev \
      librsvg2-bin dpkg-dev file \
 && rm -rf /var/lib/apt/lists/*
COPY . /src
RUN cmake -S /src -B /build -G Ninja -DCMAKE_BUILD_TYPE=Release -DREELCRAFT_WITH_BENCH=OFF \
      -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON > /dev/null \
 && cmake --build /build --target reelcraft reelcraft-fx manual man_pages icons debian_changelog \
 && cd /build && cpack -G DEB > /dev/null

# The run: Debian with the package and the libraries it depends on, without
# the files of those packages that the unattended run never opens: the
# manual, documentation, translations, icons, the X11 keyboard and locale
# data, tablet descriptions, Mesa's OpenGL drivers with the LLVM they are
# compiled with (160 MB), which only a window that draws with OpenGL loads,
# and Intel's hardware encoder runtime (25 MB), which only the *_qsv
# encoders load.
FROM ${BASE}
RUN printf 'path-exclude=%s\n' '/usr/share/reelcraft/manual/*' '/usr/share/doc/*' '/usr/share/man/*' \
      '/usr/share/locale/*' '/usr/share/icons/*' '/usr/share/X11/*' '/usr/share/libwacom/*' \
      '/usr/lib/*/dri/*' '/usr/lib/*/libLLVM-*' '/usr/lib/*/libz3.so*' '/usr/lib/*/libmfxhw64.so*' \
      '/usr/lib/*/mfx/*' > /etc/dpkg/dpkg.cfg.d/reelcraft-slim \
 && echo 'path-include=/usr/share/doc/*/copyright' >> /etc/dpkg/dpkg.cfg.d/reelcraft-slim
RUN --mount=type=bind,from=build,source=/build,target=/packages apt-get update \
 && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends /packages/reelcraft_*.deb \
 && rm -rf /var/lib/apt/lists/* /var/cache/apt/* /var/log/* \
 && useradd --uid 1000 --user-group --create-home --shell /usr/sbin/nologin reelcraft \
 && mkdir -p /input /output /config/Quillbyte \
 && chown reelcraft:reelcraft /output
COPY packaging/container-entry /usr/local/bin/container-entry
USER reelcraft
ENV QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=/config
VOLUME ["/input", "/output"]
WORKDIR /output
ENTRYPOINT ["container-entry"]
CMD ["/inputfolder=/input", "/outputfile=/output/show.avi"]

# Where the Nu Html Checker lives, sourced by scripts/install-deps.sh (which
# puts it there) and tests/web/validate.sh (which runs it). It comes from the
# npm registry as the package vnu-jar, at a pinned version whose jar must
# have the pinned checksum; its install scripts never run (the package's own
# would download a Java runtime: Debian's default-jre-headless runs it).
vnu_version=26.10.12
vnu_sha256=fce588daa21269fc0ab1090da7e28a4455ca785fd460ca9c754f1351c129f138
vnu_prefix=${CHROMARK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/chromark}/vnu-jar-$vnu_version
vnu_jar=$vnu_prefix/node_modules/vnu-jar/build/dist/vnu.jar

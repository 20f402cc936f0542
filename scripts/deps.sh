# Installs the Debian packages the build needs when any is missing. Sourced by run.sh, test.sh
# and bench.sh.
POMRITH_PACKAGES=(
    g++ cmake ninja-build
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsqlite3-dev sqlite3
    zlib1g-dev
    libhunspell-dev hunspell-en-us
    fonts-dejavu-core
    unzip
    python3
    libbenchmark-dev
)

pomrith_install_missing() {
    local missing=()
    local pkg
    for pkg in "${POMRITH_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}

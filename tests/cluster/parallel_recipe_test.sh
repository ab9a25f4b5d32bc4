#!/bin/bash
# Runs docs/cluster/parallel-search.sh for real: GNU parallel over ssh to this machine (an sshd
# of the test's own on a loopback port, with its own host key and a client key made here), then
# checks that the merged results are the unsharded search's, byte for byte, and that the
# submitting folder lost nothing.
# Usage: parallel_recipe_test.sh CODON_GARDEN SAMPLES_FOLDER RECIPE
set -euo pipefail

program=$1
samples=$2
recipe=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in parallel rsync ssh ssh-keygen /usr/sbin/sshd; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/codon-parallel-XXXXXX")
sshd_pid=
made_privsep=
finish() {
  if [ -n "$sshd_pid" ]; then
    kill "$sshd_pid" 2>/dev/null || true
    wait "$sshd_pid" 2>/dev/null || true
  fi
  [ -n "$made_privsep" ] && rmdir /run/sshd 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT

# sshd refuses to start without its privilege separation folder, which the package's service
# makes at boot; a machine that never started the service has none.
if [ ! -d /run/sshd ]; then
  mkdir -m 0755 /run/sshd || fail "cannot make /run/sshd, which sshd needs"
  made_privsep=1
fi

ssh-keygen -q -t ed25519 -N '' -f "$scratch/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$scratch/client_key"
mkdir -p "$scratch/home" "$scratch/remote-home" "$scratch/work"
# The remote end's HOME is in the scratch folder too: parallel keeps its working folders there.
printf 'environment="HOME=%s" %s\n' "$scratch/remote-home" "$(cat "$scratch/client_key.pub")" \
  >"$scratch/authorized_keys"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$scratch/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $scratch/host_key
PidFile $scratch/sshd.pid
AuthorizedKeysFile $scratch/authorized_keys
PermitUserEnvironment yes
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
LogLevel ERROR
CONFIG
cat >"$scratch/ssh_config" <<CONFIG
Host 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $scratch/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $scratch/known_hosts
  StrictHostKeyChecking accept-new
  BatchMode yes
CONFIG

/usr/sbin/sshd -D -e -f "$scratch/sshd_config" 2>"$scratch/sshd.log" &
sshd_pid=$!

export HOME=$scratch/home
export PARALLEL_SSH="ssh -F $scratch/ssh_config"
deadline=$((SECONDS + 60))
until ssh -F "$scratch/ssh_config" 127.0.0.1 true 2>/dev/null; do
  kill -0 "$sshd_pid" 2>/dev/null || fail "sshd ended: $(cat "$scratch/sshd.log")"
  [ "$SECONDS" -lt "$deadline" ] || fail "sshd did not answer within 60 s: $(cat "$scratch/sshd.log")"
  sleep 0.1
done

# parallel's working folders (~/.parallel/tmp) are made, and removed, under the session's HOME.
# shellcheck disable=SC2016 # expanded at the remote end
remote_home=$(ssh -F "$scratch/ssh_config" 127.0.0.1 'echo "$HOME"')
[ "$remote_home" = "$scratch/remote-home" ] || fail "the ssh session's HOME is $remote_home, not the scratch one"

cd "$scratch/work"
cp "$samples/NUKL.DNA" .
search="--random 8 --length 120 --seed 7 --trials 400"
CODON_HOSTS=127.0.0.1 CODON_SHARDS=3 CODON_GARDEN="$program" CODON_SEARCH="$search" \
  bash "$recipe" >recipe.out 2>recipe.err || fail "the recipe failed: $(cat recipe.out recipe.err)"

# shellcheck disable=SC2086 # the search's words, as the recipe splits them
"$program" search NUKL.DNA $search --out unsharded --quiet >/dev/null
diff -r unsharded results >/dev/null || fail "the merged results differ from the unsharded search: $(diff -rq unsharded results)"
[ "$(wc -l <results/lineages.tsv)" -eq 9 ] || fail "the merged table does not hold 9 lineages"
cmp -s NUKL.DNA "$samples/NUKL.DNA" || fail "the submitting folder's NUKL.DNA was changed or removed"
for shard in 1 2 3; do
  [ -f "out$shard/lineages-$shard-of-3.tsv" ] || fail "out$shard came back without its table"
done
leftover=$(find "$scratch/remote-home" -mindepth 3 2>/dev/null | head -n 5)
[ -z "$leftover" ] || fail "the hosts' working folders were left behind: $leftover"
echo "parallel recipe: 3 shards over ssh merged equal to the unsharded search"

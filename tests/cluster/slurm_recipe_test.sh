#!/bin/bash
# Runs docs/cluster/slurm-search.sbatch for real on a one-node Slurm cluster that the test starts
# from a scratch configuration (munged with a scratch key and socket, slurmctld and slurmd on
# loopback ports, state and logs in the scratch folder, all stopped by their process numbers),
# then checks that the merge job's table is the unsharded search's, byte for byte.
# Usage: slurm_recipe_test.sh CODON_GARDEN SAMPLES_FOLDER RECIPE
set -euo pipefail

program=$1
samples=$2
recipe=$3

fail() {
  echo "FAIL: $*" >&2
  for log in "${scratch:-/nonexistent}"/log/*; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

for tool in munged mungekey slurmctld slurmd sbatch squeue scontrol sinfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done
# slurmd starts jobs as their users, which only root may do.
[ "$(id -u)" -eq 0 ] || { echo "slurm recipe: skipped, slurmd needs root"; exit 77; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/codon-slurm-XXXXXX")
chmod 0711 "$scratch"
pids=()
finish() {
  local pid
  # Jobs of a failed run are cancelled first, so that no task outlives the cluster.
  if [ -n "${SLURM_CONF:-}" ] && [ "${#pids[@]}" -eq 3 ]; then
    timeout 20 scancel --quiet --partition=test 2>/dev/null || true
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    local deadline=$((SECONDS + 20))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap finish EXIT

# Polls a condition until it holds, or fails after the deadline with what it was waiting for.
wait_for() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what within $seconds s"
    sleep 0.2
  done
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

mkdir -p "$scratch/munge" "$scratch/state" "$scratch/spool" "$scratch/log" "$scratch/work"
# munged insists that only its owner can write its folders, and that the socket's folder can be
# searched by all.
chmod 0711 "$scratch/munge"
mungekey --create --keyfile="$scratch/munge/munge.key"
chmod 0600 "$scratch/munge/munge.key"
socket=$scratch/munge/munge.socket
# --force: munged refuses, as root, folders it cannot prove are private; these are the test's.
munged --foreground --force --socket="$socket" --key-file="$scratch/munge/munge.key" \
  --log-file="$scratch/log/munged.log" --pid-file="$scratch/munge/munged.pid" \
  --seed-file="$scratch/munge/munged.seed" >"$scratch/log/munged.out" 2>&1 &
pids+=($!)
wait_for "munged did not answer" 30 sh -c "munge -S '$socket' -n | unmunge -S '$socket'"

cat >"$scratch/slurm.conf" <<CONFIG
ClusterName=codontest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/log/slurmctld.log
SlurmdLogFile=$scratch/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
NodeName=codonnode NodeAddr=127.0.0.1 NodeHostname=localhost CPUs=2 State=UNKNOWN
PartitionName=test Nodes=codonnode Default=YES MaxTime=INFINITE State=UP
CONFIG
export SLURM_CONF=$scratch/slurm.conf

slurmctld -D -i -f "$SLURM_CONF" >"$scratch/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N codonnode -f "$SLURM_CONF" >"$scratch/log/slurmd.out" 2>&1 &
pids+=($!)
wait_for "slurmctld did not answer scontrol ping" 60 sh -c 'scontrol ping | grep -q UP'
wait_for "the node did not become idle" 60 sh -c 'sinfo -h -N -o %T | grep -qx idle'

cd "$scratch/work"
cp "$samples/NUKL.DNA" .
search="--random 8 --length 120 --seed 7 --trials 400"
CODON_SHARDS=3 CODON_CPUS=1 CODON_GARDEN="$program" CODON_SEARCH="$search" \
  bash "$recipe" >submit.out 2>&1 || fail "submitting failed: $(cat submit.out)"
merge=$(sed -n 's/.* its merge as job \([0-9]*\).*/\1/p' submit.out)
[ -n "$merge" ] || fail "the recipe did not say its merge job: $(cat submit.out)"
wait_for "the merge job did not end" 300 sh -c "[ -z \"\$(squeue -h -j $merge 2>/dev/null)\" ] && [ -s logs/merge.out ]"

# shellcheck disable=SC2086 # the search's words, as the recipe splits them
"$program" search NUKL.DNA $search --out unsharded --quiet >/dev/null
[ -f whole/lineages.tsv ] || fail "no merged table: $(cat logs/*.out)"
diff -r unsharded whole >/dev/null || fail "the merged results differ from the unsharded search: $(diff -rq unsharded whole)"
[ "$(wc -l <whole/lineages.tsv)" -eq 9 ] || fail "the merged table does not hold 9 lineages"
grep -q '^merged 3 shards  lineages 9 ' logs/merge.out || fail "the merge job said: $(cat logs/merge.out)"
echo "slurm recipe: a job array of 3 shards merged equal to the unsharded search"
